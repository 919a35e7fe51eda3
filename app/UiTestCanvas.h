#pragma once

namespace Kavi7App {

// Shows a test canvas that stays across scene loads: a button, a slider and a picture, with an event
// system reading the game's mouse and keyboard. Logs "ui: ready" once built, "ui: button clicked N" per
// click and "ui: slider V" (two decimals) per slider change, so a test driving the real window can see
// its clicks and drags arrive.
void BuildUiTestCanvas();

} // namespace Kavi7App
