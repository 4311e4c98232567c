// Included after an event table; see app/design.h.
#undef ON
#undef ON_AS
#undef ON_STEP
#undef ON_KEY
#undef ON_KEYDOWN
#undef ON_MOUSEDOWN
#undef ON_MOUSEUP
#undef ON_MOUSEMOVE
#undef ON_DRAW
