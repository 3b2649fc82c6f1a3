#pragma once
// The check every address gets before a message is handed to the server: a typo caught here costs
// the user nothing, one caught by the server may leave some recipients sent and others not.
#include <QString>
#include <QStringList>

// True for local@domain: one @, both sides non-empty, a dot inside the domain with no empty label,
// ASCII only, and no space, control character or character that ends an address in a header
// (<>()[],;:"\).
bool isWellFormedMailAddress(const QString &address);

// Throws AppError naming the first address that is not well formed; an empty list passes.
void checkMailAddresses(const QStringList &addresses);
