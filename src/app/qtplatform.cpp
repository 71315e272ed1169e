#include "qtplatform.h"

#include "results/history.h"
#include "results/ovfxexport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>

#include <cmath>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <memory>
#endif

namespace {

#if QT_CONFIG(xcb)

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, static_cast<uint16_t>(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/// The 32-bit values of a window's property of the given type; empty when it has none.
QList<quint32> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, false, window, property, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    QList<quint32> values;
    if (!reply || reply->type != type || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << data[i];
    return values;
}

/// Asks the window manager for the frame it will give the unmapped window (the extended window
/// manager hints' frame-extents request); false when no window manager takes the request.
bool requestFrameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &free);
    if (!tree)
        return false;
    const xcb_window_t root = tree->root;

    // A window manager names a window of its own on the root and on that window itself; a
    // name left behind by one that has gone does not count.
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> wm = property32(connection, root, check, XCB_ATOM_WINDOW);
    if (wm.size() != 1 || property32(connection, wm.constFirst(), check, XCB_ATOM_WINDOW) != wm)
        return false;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!property32(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)
             .contains(request))
        return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    return true;
}

/// The window manager's answer to requestFrameExtents(), waited for a short while.
QMargins awaitFrameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    // The answer is a property on the window; Qt's own event reader gets the notice of it, so
    // the property is read until it is there.
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    const QDeadlineTimer deadline(300);
    do {
        const QList<quint32> values = property32(connection, window, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4) // left, right, top, bottom
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        QThread::msleep(1);
    } while (!deadline.hasExpired());
    return {};
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

#endif

QSize readPrinterResolution()
{
    // Without an installed printer this is the PDF writer's resolution.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    return QSize(printer.logicalDpiX(), printer.logicalDpiY());
}

} // namespace

// Finding the default printer loads the print system's libraries and asks its service, which
// takes longer than building the windows; a printer is a paint device that may be made on a
// thread other than the windows' one.
QtPlatform::QtPlatform() : m_printerAtStart(std::async(std::launch::async, readPrinterResolution))
{
    m_elapsed.start();
}

QtPlatform::~QtPlatform() = default;

QSize QtPlatform::screenResolution()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return QSize(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
}

QSize QtPlatform::printerResolution()
{
    if (m_printerAtStart.valid())
        return m_printerAtStart.get();
    return readPrinterResolution();
}

QRect QtPlatform::workArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect QtPlatform::screenGeometry(const QPoint &place)
{
    const QScreen *screen = QGuiApplication::screenAt(place);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void QtPlatform::requestFrameMargins(QWidget *window)
{
#if QT_CONFIG(xcb)
    if (xcb_connection_t *connection = x11Connection()) {
        const WId id = window->winId();
        if (requestFrameExtents(connection, static_cast<xcb_window_t>(id)))
            m_framesRequested.insert(id);
    }
#endif
    Q_UNUSED(window);
}

QMargins QtPlatform::frameMargins(QWidget *window)
{
#if QT_CONFIG(xcb)
    if (xcb_connection_t *connection = x11Connection()) {
        const WId id = window->winId();
        if (!m_framesRequested.remove(id) &&
            !requestFrameExtents(connection, static_cast<xcb_window_t>(id)))
            return {};
        const QMargins native = awaitFrameExtents(connection, static_cast<xcb_window_t>(id));
        // The window manager counts the screen's pixels; the program counts Qt's, which a
        // scale factor makes larger. Rounded as Qt rounds the frame it reports later.
        const qreal ratio = window->devicePixelRatioF();
        return QMargins(qRound(native.left() / ratio), qRound(native.top() / ratio),
                        qRound(native.right() / ratio), qRound(native.bottom() / ratio));
    }
#endif
    Q_UNUSED(window);
    return {};
}

QDateTime QtPlatform::now()
{
    return QDateTime::currentDateTime();
}

qint64 QtPlatform::elapsedMs()
{
    return m_elapsed.elapsed();
}

DateTimeFormats QtPlatform::dateTimeFormats()
{
    return systemDateTimeFormats();
}

QString QtPlatform::historyFolder()
{
    return defaultHistoryFolder();
}

void QtPlatform::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pomerand"), text, QMessageBox::Ok, parent);
    box.exec();
}

Platform::Answer QtPlatform::ask(QWidget *parent, const QString &text, bool withCancel,
                                 Answer preferred)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), text, buttons, parent);
    box.setDefaultButton(preferred == Answer::No                     ? QMessageBox::No
                         : preferred == Answer::Cancel && withCancel ? QMessageBox::Cancel
                                                                     : QMessageBox::Yes);
    box.adjustSize();
    // Questions stand in the middle of the screen, not of their owner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        box.move(screen->geometry().center() - box.rect().center());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
}

int QtPlatform::execModal(QDialog *dialog)
{
    return dialog->exec();
}

QString QtPlatform::saveFileName(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// OVFX files first; all files too, so that a result file of the text format can be picked
// and told apart.
static QStringList ovfxFilters()
{
    return {QStringLiteral("OVFX形式 (*.%1)").arg(OvfxFileSuffix),
            QStringLiteral("すべてのファイル (*)")};
}

QString QtPlatform::exportFileName(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(ovfxFilters());
    dialog.setDefaultSuffix(OvfxFileSuffix.toString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPlatform::openFileName(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QStringList QtPlatform::openFileNames(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(ovfxFilters());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtPlatform::folderName(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtPlatform::choosePrinter(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::beep()
{
    QApplication::beep();
}

bool QtPlatform::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
