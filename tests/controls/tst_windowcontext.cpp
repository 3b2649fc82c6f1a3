// The context a window works with: the one given to it or to a window it lies in, else the standing
// one; and which context stands as contexts are made standing, end standing and are destroyed.
#include "controls/TForm1.h"
#include "controls/WindowContext.h"
#include "data/AppContext.h"
#include "data/TDMdata.h"

#include <memory>
#include <QTest>

class TestWindowContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standingIsTheLatestThatStillStands()
    {
        QVERIFY(!AppContext::standing());
        TDMdata module;
        AppContext a(module), b(module);
        {
            auto standsA = std::make_unique<StandingContext>(a);
            QCOMPARE(AppContext::standing(), &a);
            auto standsB = std::make_unique<StandingContext>(b);
            QCOMPARE(AppContext::standing(), &b);
            standsA.reset(); // ended out of order: b still stands, and a stands no more
            QCOMPARE(AppContext::standing(), &b);
            {
                const StandingContext standsAAgain(a);
                const StandingContext standsBTwice(b); // a context may stand twice
                QCOMPARE(AppContext::standing(), &b);
            }
            QCOMPARE(AppContext::standing(), &b);
            standsB.reset();
        }
        QVERIFY(!AppContext::standing());
    }

    void aDestroyedContextStandsNoMore()
    {
        TDMdata module;
        AppContext a(module);
        const StandingContext standsA(a);
        auto b = std::make_unique<AppContext>(module);
        auto standsB = std::make_unique<StandingContext>(*b);
        b.reset();
        QCOMPARE(AppContext::standing(), &a);
        standsB.reset(); // its context is gone: nothing else is taken back
        QCOMPARE(AppContext::standing(), &a);
    }

    void aWindowTakesTheContextGivenAboveItElseTheStandingOne()
    {
        TDMdata module;
        AppContext standing(module), given(module);
        const StandingContext stands(standing);
        TForm1 alone(QStringLiteral("Falone"));
        QCOMPARE(&alone.context(), &standing);

        TForm1 parent(QStringLiteral("Fparent"));
        parent.setContext(given);
        TForm1 opened(QStringLiteral("Fopened"), &parent);
        QWidget inside(&opened);
        QCOMPARE(&opened.context(), &given);
        QCOMPARE(&windowContext(&inside), &given);
        QCOMPARE(givenContext(&alone), nullptr);
    }
};

QTEST_MAIN(TestWindowContext)
#include "tst_windowcontext.moc"
