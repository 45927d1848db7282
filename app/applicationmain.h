#pragma once

class QApplication;

// Velmora's run in the application: reads the command line, hands its files to a running
// instance or becomes the instance, installs the services and opens the files or the last
// run's windows, then handles events until the application quits. Returns the exit code.
int runVelmora(QApplication& app);
