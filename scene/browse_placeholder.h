// A stand-in for the browse screen (screen 0) until it is built: the browse background and a
// few photo cards that drift between two piles, drawn through the scene engine. The cards show
// the photos of My Pictures (its Samples folder first), or skin pictures when there are none.
#pragma once

// Puts the stand-in into column 0 of the screen table.
void InstallBrowsePlaceholder();

// The number of cards it shows.
constexpr int PlaceholderCardCount = 8;
