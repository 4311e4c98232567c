#pragma once
// Drawing for the printer and for small pictures: a list of drawing commands
// in layout units (1/600 inch on paper, pixels in a picture) and the canvas
// that carries them out. Commands are plain data (Qt Core only), so page
// builders are pure functions from a snapshot to a Drawing.
//
// The state rules live here once: font face, size, style and colour, pen width
// and colour and the brush persist from one command to the next and across
// pages until a command sets them again; a font style replaces the previous
// one (bold, then underline, leaves underline only). A text is placed by the
// top-left corner of its first character cell; rectangles and ellipses by the
// corners of their bounding box. Positions go to device pixels as
// round(x * sx), round(y * sy) (half to even), plus an optional unscaled shift
// in device pixels. Pen widths are device pixels, never scaled; width 0 is the
// thinnest line the device draws.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

namespace draw {

enum FontStyle : int { Plain = 0, Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
// Colours as 0xRRGGBB.
constexpr int Black = 0x000000;
constexpr int Red = 0xFF0000;
constexpr int White = 0xFFFFFF;

// The face every document starts with.
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");

// A point in layout units, with a shift in device pixels added after scaling.
struct Point {
    int x = 0, y = 0;
    int dx = 0, dy = 0;
};

struct Command {
    enum Kind {
        Text,
        MoveTo,
        LineTo,
        Rectangle,
        Ellipse,
        NewPage,
        FontFace,
        FontSize,
        FontStyle,
        FontColor,
        PenWidth,
        PenColor,
        BrushClear,
        BrushSolid,
    };
    Kind kind = Text;
    Point a, b;
    int value = 0; // size, style, colour or width
    QString text;  // text or face
};

// Builder of a command list: each call appends one command (line() two).
class Drawing {
public:
    void face(const QString &name) { add(Command::FontFace, {}, {}, 0, name); }
    void size(int points) { add(Command::FontSize, {}, {}, points); }
    void style(int s) { add(Command::FontStyle, {}, {}, s); }
    void fontColor(int rgb) { add(Command::FontColor, {}, {}, rgb); }
    void penWidth(int pixels) { add(Command::PenWidth, {}, {}, pixels); }
    void penColor(int rgb) { add(Command::PenColor, {}, {}, rgb); }
    void brushClear() { add(Command::BrushClear, {}, {}, 0); }
    void brushSolid(int rgb) { add(Command::BrushSolid, {}, {}, rgb); }
    void text(Point at, const QString &s) { add(Command::Text, at, {}, 0, s); }
    void text(int x, int y, const QString &s) { text(Point{x, y}, s); }
    void moveTo(Point p) { add(Command::MoveTo, p, {}, 0); }
    void lineTo(Point p) { add(Command::LineTo, p, {}, 0); }
    void line(int x1, int y1, int x2, int y2) {
        moveTo({x1, y1});
        lineTo({x2, y2});
    }
    void rect(Point a, Point b) { add(Command::Rectangle, a, b, 0); }
    void rect(int x1, int y1, int x2, int y2) { rect(Point{x1, y1}, Point{x2, y2}); }
    void ellipse(Point a, Point b) { add(Command::Ellipse, a, b, 0); }
    void ellipse(int x1, int y1, int x2, int y2) { ellipse(Point{x1, y1}, Point{x2, y2}); }
    void newPage() { add(Command::NewPage, {}, {}, 0); }
    void append(const Drawing &other) { commands.insert(commands.end(), other.commands.begin(), other.commands.end()); }

    std::vector<Command> commands;

private:
    void add(Command::Kind k, Point a, Point b, int v, const QString &s = QString()) {
        commands.push_back(Command{k, a, b, v, s});
    }
};

// What a drawing command draws with.
struct State {
    QString face = kMincho;
    int size = 10;
    int style = Plain;
    int fontColor = Black;
    int penWidth = 1;
    int penColor = Black;
    bool brushSolid = false;
    int brushColor = White;
};

class Canvas {
public:
    Canvas(double sx, double sy) : sx_(sx), sy_(sy) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // A document starts with the defaults: face "ＭＳ 明朝", clear brush,
    // black font and pen. Returns false when the device cannot start one.
    bool beginDocument(const QString &title);
    void endDocument();
    bool begun() const { return begun_; }

    void run(const Command &c);
    void run(const Drawing &d);

    QPoint device(Point p) const;
    const State &state() const { return state_; }
    // Pages begun so far (1 after the start of a document).
    int page() const { return page_; }
    double sx() const { return sx_; }
    double sy() const { return sy_; }

protected:
    virtual bool doBegin(const QString &title) { return true; }
    virtual void doEnd() {}
    virtual void doNewPage() = 0;
    virtual void doText(QPoint topLeft, const QString &s) = 0;
    virtual void doLine(QPoint from, QPoint to) = 0;
    virtual void doRect(QPoint a, QPoint b) = 0;
    virtual void doEllipse(QPoint a, QPoint b) = 0;

private:
    double sx_, sy_;
    State state_;
    QPoint pos_;
    int page_ = 0;
    bool begun_ = false;
};

// Records what is drawn, in device pixels, with the state it is drawn with.
class RecordingCanvas : public Canvas {
public:
    // The scale of a device of that resolution (layout unit 1/600 inch).
    RecordingCanvas(int dpiX = 600, int dpiY = 600) : Canvas(dpiX / 600.0, dpiY / 600.0) {}

    struct Drawn {
        enum Kind { Text, Line, Rectangle, Ellipse };
        Kind kind;
        int page;
        QPoint a, b;
        QString text;
        State state;
    };
    std::vector<Drawn> drawn;
    QString title;
    int pagesStarted = 0; // new pages after the first
    bool ended = false;

    // The texts drawn on a page (1-based), in drawing order.
    QStringList texts(int page) const;
    // The first text drawn that equals s (nullptr: none).
    const Drawn *findText(const QString &s, int page = 0) const;
    // Every element of one kind on a page.
    std::vector<Drawn> of(Drawn::Kind k, int page) const;

protected:
    bool doBegin(const QString &t) override;
    void doEnd() override { ended = true; }
    void doNewPage() override { ++pagesStarted; }
    void doText(QPoint p, const QString &s) override { record(Drawn::Text, p, p, s); }
    void doLine(QPoint a, QPoint b) override { record(Drawn::Line, a, b, QString()); }
    void doRect(QPoint a, QPoint b) override { record(Drawn::Rectangle, a, b, QString()); }
    void doEllipse(QPoint a, QPoint b) override { record(Drawn::Ellipse, a, b, QString()); }

private:
    void record(Drawn::Kind k, QPoint a, QPoint b, const QString &s) {
        drawn.push_back(Drawn{k, page(), a, b, s, state()});
    }
};

} // namespace draw
