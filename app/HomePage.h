#pragma once

#include <QString>

// What the "Home" link at the top of the main window opens: the address set when the program
// was built (TWINSIFT_HOME_PAGE), or else the user guide installed with the program, as a full
// path found from the program's own folder.
QString HomePage();
