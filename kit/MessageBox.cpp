#include "kit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kit {
namespace {

// Texts are written with CR LF line breaks; Qt wants plain LF.
QString displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

void show(QMessageBox::Icon icon, const QString& text, const QString& title) {
    QMessageBox box(icon, title, displayText(text), QMessageBox::NoButton, QApplication::activeModalWidget());
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

bool MsgYesNo(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::NoButton,
                    QApplication::activeModalWidget());
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

void MsgInfo(const QString& text, const QString& title) { show(QMessageBox::Information, text, title); }
void MsgStop(const QString& text, const QString& title) { show(QMessageBox::Critical, text, title); }
void MsgAlert(const QString& text, const QString& title) { show(QMessageBox::Warning, text, title); }

} // namespace kit
