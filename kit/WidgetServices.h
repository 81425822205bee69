#pragma once
// The kit's widgets behind the interaction services: message boxes, wait boxes, choosers and the
// desktop hand-offs. kit::Application installs them when it starts and removes them when it ends.
namespace kit {

void installWidgetServices();
void removeWidgetServices();

}  // namespace kit
