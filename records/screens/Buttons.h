#pragma once
// The program's buttons, shared by the panel, the forms, the lists and the
// dialogs: a bitmap button from the resource library when it has the bitmap,
// else a plain text button in the same place.
#include <QString>

#include <functional>

namespace kit {
class Button;
class Form;
}  // namespace kit

namespace records {

// Whether the resource library holds a bitmap of that name (false for an empty
// name or when no library is loaded).
bool QZRES(const QString& bitmap);

// A button on the form at top/left with width/height in pixels. With the bitmap
// it shows the image left of " " + caption, bordered with rounded corners;
// without it the caption alone. Pressing it runs the action (guarded).
kit::Button& QZBOTON(kit::Form& parent, int top, int left, int width, int height, const QString& caption,
                     const QString& bitmap, std::function<void()> action);

}  // namespace records
