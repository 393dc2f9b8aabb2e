#include BROWSE_HEADER  // an engine source that reaches for the browse screen
