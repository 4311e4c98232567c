// Included (repeatedly) before an event table; see app/design.h.
#define ON(Ctl, Event) BIND_ON(Ctl, Event)
#define ON_AS(Ctl, Event, H) BIND_ON_AS(Ctl, Event, H)
#define ON_KEY(Ctl, H) BIND_ON_KEY(Ctl, H)
#define ON_KEYDOWN(Ctl, H) BIND_ON_KEYDOWN(Ctl, H)
#define ON_MOUSEDOWN(Ctl, H) BIND_ON_MOUSEDOWN(Ctl, H)
#define ON_MOUSEUP(Ctl, H) BIND_ON_MOUSEUP(Ctl, H)
#define ON_MOUSEMOVE(Ctl, H) BIND_ON_MOUSEMOVE(Ctl, H)
#define ON_DRAW(Ctl, H) BIND_ON_DRAW(Ctl, H)
