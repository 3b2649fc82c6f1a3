/*
 * Creates the application context, then the main window on it, and sets TLoginDialog::ask as the
 * data module session's login prompt.
 */
#include "app/ui/MainProgram.h"

#include "app/ui/TFmain.h"
#include "data/AppContext.h"
#include "data/TDMdata.h"
#include "data/ui/TLoginDialog.h"

MainProgram::MainProgram()
    : m_context(std::make_unique<AppContext>()), m_window(std::make_unique<TFmain>(*m_context))
{
    m_context->data().Session1.LoginPrompt = &TLoginDialog::ask;
}

MainProgram::~MainProgram() = default;
