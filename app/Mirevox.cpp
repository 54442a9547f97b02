// Mirevox: turns a real e-mail address, a decoy address and a link text into one line of
// HTML in which harvesting robots find only the decoy.
#include "Unit1.h"
#include "winui/Application.h"
#include "winui/Startup.h"

void ProgramMain() {
    Application.Initialize();
    Application.CreateForm(frmMain);
    Application.Run();
}
