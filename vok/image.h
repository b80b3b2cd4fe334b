// The background picture (a GIF file) or the plain fill, and the palette entries of
// the configured colours.
#pragma once

void DisplayBackgroundImage(const char* name);
