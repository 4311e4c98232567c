/*
 * Carries out drawing commands one at a time. Setting commands change the state kept for later
 * ones, while drawing commands turn their points into device pixels and call the device's
 * do-methods. The recording canvas searches its stored elements by kind, page and text.
 */
#include "platform/canvas.h"
#include "platform/rounding.h"

namespace draw {

bool Canvas::beginDocument(const QString &title) {
    // Reset before the device is asked, so a failed start also leaves the default state.
    state_ = State();
    pos_ = QPoint();
    if (!doBegin(title)) return false;
    begun_ = true;
    page_ = 1;
    return true;
}

void Canvas::endDocument() {
    if (!begun_) return;
    doEnd();
    begun_ = false;
}

QPoint Canvas::device(Point p) const {
    // The shift is added after rounding: at scale 0.5, x = 5 gives 2.5, rounded to 2, and dx = 3
    // makes it 5.
    return QPoint(int(txt::roundHalfEven(p.x * sx_)) + p.dx, int(txt::roundHalfEven(p.y * sy_)) + p.dy);
}

void Canvas::run(const Drawing &d) {
    for (const Command &c : d.commands) run(c);
}

void Canvas::run(const Command &c) {
    switch (c.kind) {
    case Command::FontFace: state_.face = c.text; break;
    case Command::FontSize: state_.size = c.value; break;
    case Command::FontStyle: state_.style = c.value; break;
    case Command::FontColor: state_.fontColor = c.value; break;
    case Command::PenWidth: state_.penWidth = c.value; break;
    case Command::PenColor: state_.penColor = c.value; break;
    case Command::BrushClear: state_.brushSolid = false; break;
    case Command::BrushSolid:
        state_.brushSolid = true;
        state_.brushColor = c.value;
        break;
    case Command::Text:
        if (!c.text.isEmpty()) doText(device(c.a), c.text); // an empty text shows nothing
        break;
    case Command::MoveTo: pos_ = device(c.a); break;
    case Command::LineTo: {
        const QPoint to = device(c.a);
        doLine(pos_, to);
        // The end becomes the next start, so successive LineTo commands form a connected line.
        pos_ = to;
        break;
    }
    case Command::Rectangle: doRect(device(c.a), device(c.b)); break;
    case Command::Ellipse: doEllipse(device(c.a), device(c.b)); break;
    case Command::NewPage:
        // Counted first, so page() already gives the new number inside doNewPage.
        ++page_;
        doNewPage();
        break;
    }
}

bool RecordingCanvas::doBegin(const QString &t) {
    title = t;
    return true;
}

QStringList RecordingCanvas::texts(int page) const {
    QStringList out;
    for (const Drawn &d : drawn)
        if (d.kind == Drawn::Text && d.page == page) out << d.text;
    return out;
}

const RecordingCanvas::Drawn *RecordingCanvas::findText(const QString &s, int page) const {
    // Page 0 searches all pages. The result points into drawn, so recording more elements can
    // invalidate it.
    for (const Drawn &d : drawn)
        if (d.kind == Drawn::Text && d.text == s && (page == 0 || d.page == page)) return &d;
    return nullptr;
}

std::vector<RecordingCanvas::Drawn> RecordingCanvas::of(Drawn::Kind k, int page) const {
    std::vector<Drawn> out;
    for (const Drawn &d : drawn)
        if (d.kind == k && d.page == page) out.push_back(d);
    return out;
}

} // namespace draw
