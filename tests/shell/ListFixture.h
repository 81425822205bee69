#pragma once
// The main panel with its menu bar and the product's resource library, for the
// full-window lists: menu items chosen, explorer-bar links clicked and keys
// pressed as a user does, and what the open list shows.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include "PanelFixture.h"
#include "kit/AppFonts.h"
#include "kit/Browse.h"
#include "kit/ExplorerBar.h"
#include "kit/Fonts.h"
#include "kit/ResourceLibrary.h"
#include "records/ModuleState.h"
#include "records/screens/FullList.h"
#include "shell/MainMenu.h"

class ListFixture : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        FontBand = kit::fontByPixels(QStringLiteral("Segoe UI"), 22, true);
        ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    }
    void TearDown() override {
        PanelFixture::TearDown();
        FontBand.reset();
    }

    // The panel in a main window with the program's menu bar.
    void buildPanelWithMenu() {
        buildPanel(1000, 600);
        window_->setMenuBar(QZMENU());
        QApplication::processEvents();
    }

    void chooseMenu(const QString& caption) {
        for (QAction* popup : window_->menuBar()->actions())
            if (popup->menu())
                for (QAction* item : popup->menu()->actions())
                    if (item->text() == caption) {
                        item->trigger();
                        settle();
                        return;
                    }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
    void openRates() { chooseMenu(QStringLiteral("Tablas por &año (tramos, tipos, SMI)")); }
    void openWorkers() { chooseMenu(QStringLiteral("&Trabajadoras (lista completa)")); }

    static records::FullList* list() { return records::openFullList(); }
    static kit::Browse& grid() { return list()->browse(); }
    static QString countShown() { return list()->recordCount()->text(); }
    static QString gridCell(int row, int column) {
        return grid().view()->model()->index(row, column).data().toString();
    }
    // The texts of one column, top to bottom.
    static QStringList column(int column) {
        QStringList texts;
        for (int row = 0; row < grid().rowCount(); ++row) texts << gridCell(row, column);
        return texts;
    }

    static QAbstractButton* link(const QString& caption) {
        for (QAbstractButton* button : list()->explorerBar()->findChildren<QAbstractButton*>())
            if (button->text() == caption) return button;
        return nullptr;
    }
    static void clickLink(const QString& caption) {
        QAbstractButton* target = link(caption);
        ASSERT_NE(target, nullptr) << caption.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    static void clickHeader(int column) {
        QHeaderView* header = grid().view()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        settle();
    }
    // A key pressed where the focus is in the main window.
    void pressKey(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        QTest::keyClick(target, key);
        settle();
    }

    // How many objects of that class the main window's client area holds directly (closed lists are gone).
    template <class T>
    int childrenOf() const {
        int count = 0;
        for (QObject* child : window_->client()->children())
            if (dynamic_cast<T*>(child)) ++count;
        return count;
    }

    static bool panelShown() {
        return control(QStringLiteral("BE")) && control(QStringLiteral("BE"))->isVisible();
    }

    // Lets deferred deletions and queued work run.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
