#include "app/forms.h"
#include "platform/system.h"

void TForm1::FormCreate() {
    sverj = "- Ver" + Label144->caption();
    FormName = caption();
    setCaption(QStringLiteral("電気工事積算ソフト/") + FormName + sverj);
    strFileName = sys::executablePath();
    strFilePath = sys::programFolder();
    position = ui::Position::ScreenCenter;
    QSize s = ui::svc().screenSize();
    setBounds(left(), top(), s.width() <= 1280 ? s.width() : 1580, int(std::nearbyint(s.height() / 1.38)));
    show();
}
