// A popup menu shown with popup(), then a wait made by hand until it hides.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>  // planted: a popup's wait in an event loop of its own
#include <QMenu>
#include <QSignalSpy>  // planted: a popup's wait on a signal spy
#include <QTest>
#include <QThread>

void WaitInALoop(QMenu* menu, QPoint at) {
    menu->popup(at);
    QEventLoop wait;  // planted: a popup's wait in an event loop of its own
    QObject::connect(menu, &QMenu::aboutToHide, &wait, &QEventLoop::quit);  // planted: a popup's wait in an event loop of its own
    wait.exec();  // planted: a popup's wait in an event loop of its own
}

void WaitPumping(QMenu* menu, QPoint at) {
    menu->popup(at);
    while (menu->isVisible())
        QCoreApplication::processEvents();  // planted: a popup's wait pumping events
}

void WaitOnTheDispatcher(QMenu* menu, QPoint at) {
    menu->popup(at);
    while (menu->isVisible())
        QThread::currentThread()->eventDispatcher()->processEvents({});  // planted: a popup's wait on the dispatcher
}

void WaitSendingThePosted(QMenu* menu, QPoint at) {
    menu->popup(at);
    while (menu->isVisible()) {
        QCoreApplication::sendPostedEvents();  // planted: a popup's wait sending the posted events
        QThread::msleep(10);
    }
}

void WaitAsATestDoes(QMenu* menu, QPoint at) {
    menu->popup(at);
    QTest::qWaitFor([menu] { return !menu->isVisible(); });  // planted: a popup's wait as a test waits
}

void WaitOnASpy(QMenu* menu, QPoint at) {
    QSignalSpy hidden(menu, &QMenu::aboutToHide);  // planted: a popup's wait on a signal spy
    menu->popup(at);
    hidden.wait();
}
