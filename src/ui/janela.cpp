/*
 * Brings a window to the foreground and tells whether it ended up there. A minimized window is
 * restored first. On Windows the window is raised with this thread's input attached to the
 * foreground thread's, then tried again with the foreground lock time-out set to zero and restored
 * afterwards. Elsewhere Qt raises and activates it, and the result is isActiveWindow().
 */
#include "ui/janela.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korva::ui {

bool ForcaJanelaPrimeiroPlano(QWidget *janela)
{
    if (!janela)
        return false;
    if (janela->isMinimized())
        janela->showNormal();
#ifdef Q_OS_WIN
    HWND hwnd = reinterpret_cast<HWND>(janela->winId());
    if (GetForegroundWindow() == hwnd)
        return true;
    // Windows refuses the foreground to another thread: attach to the
    // foreground thread's input, then fall back to a zero lock time-out.
    const DWORD atual = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD nosso = GetCurrentThreadId();
    AttachThreadInput(nosso, atual, TRUE);
    BringWindowToTop(hwnd);
    SetForegroundWindow(hwnd);
    AttachThreadInput(nosso, atual, FALSE);
    // The second try runs only when the first failed. The current time-out is read first so that
    // it can be put back once the window has been raised.
    if (GetForegroundWindow() != hwnd) {
        DWORD timeout = 0;
        SystemParametersInfo(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
        SystemParametersInfo(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
        BringWindowToTop(hwnd);
        SetForegroundWindow(hwnd);
        SystemParametersInfo(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(quintptr(timeout)), SPIF_SENDCHANGE);
    }
    return GetForegroundWindow() == hwnd;
#else
    if (janela->isActiveWindow())
        return true;
    janela->raise();
    janela->activateWindow();
    return janela->isActiveWindow();
#endif
}

} // namespace korva::ui
