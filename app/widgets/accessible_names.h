#pragma once

// Names for the controls that Qt makes by itself and leaves unnamed: the icon buttons
// inside line edits (their actions, the clear button). Installed once on the
// application; each such button is named when it is first polished.
namespace accessible_names {

void install();

}  // namespace accessible_names
