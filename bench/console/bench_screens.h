#pragma once

// What the console benchmarks draw through the layer, the same on every
// device.

// The banner's four 78-column lines, as the run flow draws them (the
// leading CR LF included, the empty line after the box not).
void ShowBannerLines();

// The generator's bar calls for a 65520-byte input, the bar at column to
// 68 of row; returns the number of draws.
long DrawWholeBar(int row, int column);
