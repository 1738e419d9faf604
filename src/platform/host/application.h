#pragma once

// What the library knows of the application around it.

class QMainWindow;

// Null without a GUI.
QMainWindow* appWindow();
// The host lends its window, and takes it back with null before destroying it.
void setAppWindow(QMainWindow* window);

// How deep the technology file in hand is nested in others that include it.
extern int rule_hier;

namespace db {

// The application's version, for the headers of written files.
extern const char* m_version;

// Lets the interface catch up; does nothing without a Qt application.
void processEvents();

// One clock for the elapsed times that operations report, in seconds. It runs from its first use.
void startTimer();
double getElapsed();

} // namespace db
