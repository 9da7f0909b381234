#pragma once
// A window test's world: fresh shared state, a scratch working directory and
// settings store, a local HTTP server, and the main window as the program
// starts it. Members go in this order and leave in the reverse one.

#include "GuiTest.h"
#include "TestHttpServer.h"
#include "state/Global.h"
#include "handset/FrmMain.h"

namespace orvane::test {

class HandsetRig {
public:
    // formLoad: run the start-up that reads the settings (a first run here).
    explicit HandsetRig(bool formLoad = true)
    {
        listening = server.listen();
        if (formLoad)
            window.Form_Load();
        window.show();
    }

private:
    struct FreshState {
        FreshState() { Global = GlobalState{}; }
    } m_fresh;

public:
    Sandbox sandbox;
    TestHttpServer server;
    FrmMain window;
    bool listening = false;
};

} // namespace orvane::test
