#pragma once
// The desktop hand-off of the spreadsheet export: whether an application is
// registered for .xlsx files and opening a file with it. Replaceable so tests
// record the hand-off instead of starting an application.
#include <QString>

#include <functional>

struct SpreadsheetHandOff {
    // The folder the workbook is written to (the private temporary folder;
    // empty when there is none).
    std::function<QString()> folder;
    // True when the desktop names a default application for .xlsx files.
    std::function<bool()> applicationRegistered;
    // Opens the file with the default application; false when it cannot.
    std::function<bool(const QString& path)> open;
};

// The hand-off in use (by default the kit's private temporary folder,
// xdg-mime and QDesktopServices::openUrl).
SpreadsheetHandOff& spreadsheetHandOff();
// Puts the default hand-off back.
void resetSpreadsheetHandOff();
