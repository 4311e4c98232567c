// The line entry form opened on a value: the fields filled from the line it
// is given, the context it reads while it is up, and the register's change
// handed back to the window that opened it.

#include "app/forms.h"
#include "model/line.h"
#include "catalog/calculator.h"

#include <utility>

void TForm2::open(const entry::Opening &o) {
    insertsLine = o.mode == entry::Mode::Insert;
    editsLine = o.mode == entry::Mode::Edit;
    entered_.reset();
    if (o.mode != entry::Mode::Rates) {
        const QStringList &l = o.line;
        struct Field {
            int col;
            ui::Control *field;
        };
        const Field fields[] = {
            {line::No, Edit21},           {line::Item, Edit22},          {line::C, Edit1},
            {line::O, Edit2},             {line::D, Edit3},              {line::E, Edit4},
            {line::Serial, Edit5},        {line::Name, ComboBox5},       {line::Spec1, Edit7},
            {line::Spec2, Edit8},         {line::Qty, Edit9},            {line::Unit, ComboBox6},
            {line::Price, Edit11},        {line::ConstClass, Edit17},    {line::Kind, Edit23},
            {line::LabourFactor, Edit12}, {line::SupplyRate, Edit18},    {line::AccessoryRate, Edit13},
            {line::MountingRate, Edit14}, {line::PaintingUnit, Edit15},  {line::CeilingFactor, Edit16},
            {line::CompRate, Edit19},     {line::SubmRate, Edit20},      {line::ItemRow, Edit34},
            {line::InputNo, Edit30},
        };
        for (const Field &f : fields) f.field->setText(l.value(f.col));
    }
    ui::Edit *const rates[] = {Edit31, Edit26, Edit32, Edit27, Edit33, Edit28, Edit29, Edit35};
    if (o.itemRates)
        for (int i = 0; i < 8; ++i) rates[i]->setText((*o.itemRates)[size_t(i)]);
    if (o.note) {
        Label28->setCaption(*o.note);
        Label28->setFontColor(QColor(177, 215, 248));
    }
    if (o.mode == entry::Mode::Rates) {
        Edit34->setText(o.itemRowText);
        Edit25->setText(o.costRow);
        Panel31->setTop(0);
        Panel31->show();
        Panel32->show();
        Panel33->show();
        // The pair of the row stays open: focus codes 35/36, 37/38, 39/40, 41/42.
        const int pair = (o.focus - 35) / 2;
        for (int i = 0; i < 8; ++i) rates[i]->setEnabled(i / 2 == pair);
        ratesOpened_ = true;
    }
    Edit24->setText(QString::number(o.focus));
}

void TForm2::setContext(entry::Context c) { context_ = std::move(c); }

std::optional<entry::Entered> TForm2::takeEntered() { return std::exchange(entered_, std::nullopt); }

void TForm2::endShowing() {
    context_ = {};
    entered_.reset();
    // A mode belongs to one showing, however it ended.
    insertsLine = false;
    editsLine = false;
    if (!ratesOpened_) return;
    ratesOpened_ = false;
    Edit25->setText(QString());
    for (ui::Edit *e : {Edit31, Edit26, Edit32, Edit27, Edit33, Edit28, Edit29, Edit35}) e->setEnabled(true);
    Panel31->hide();
}

void TForm2::dropNameSuggestions() {
    QStringList items = ComboBox5->items();
    for (int i = 1; i <= 4; ++i) {
        if (i < items.size()) items[i] = QString();
        else if (i == items.size()) items << QString();
    }
    for (int i : {1, 2, 3, 4, 0})
        if (i < items.size()) items.removeAt(i);
    const QString text = ComboBox5->text();
    ComboBox5->setItems(items);
    ComboBox5->setText(text);
}

void TForm2::takeCalculated(const QString &value) {
    if (highlighted(Panel6)) Edit9->setText(value);
    if (highlighted(Panel8)) {
        Edit11->setText(value);
        Edit6->setText(calc::Calculator::format(value));
        Edit6->show();
        Button27Click(); // the submitted unit price follows
    }
    if (highlighted(Panel9)) Edit12->setText(value);
}
