#include "kit/ExplorerBar.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "kit/services/ErrorHandler.h"

namespace kit {

ExplorerSection::ExplorerSection(QWidget* bar, QVBoxLayout* column, const QString& title,
                                 const QPixmap& image, const QColor& titleText, const QColor& titleBack) {
    head_ = new QWidget(bar);
    QWidget* head = head_;
    head->setAutoFillBackground(true);
    QPalette palette = head->palette();
    palette.setColor(QPalette::Window, titleBack);
    palette.setColor(QPalette::WindowText, titleText);
    head->setPalette(palette);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(6, 4, 6, 4);
    if (!image.isNull()) {
        auto* picture = new QLabel(head);
        picture->setPixmap(image);
        headRow->addWidget(picture);
    }
    title_ = new QLabel(title, head);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    headRow->addWidget(title_, 1);
    column->addWidget(head);

    body_ = new QWidget(bar);
    links_layout_ = new QVBoxLayout(body_);
    links_layout_->setContentsMargins(10, 6, 6, 6);
    links_layout_->setSpacing(2);
    column->addWidget(body_);
}

void ExplorerSection::setTitle(const QString& title) {
    title_->setText(title);
}

void ExplorerSection::setLinkColors(const QColor& normal, const QColor& hover, const QColor& visited) {
    normal_ = normal;
    hover_ = hover;
    visited_ = visited;
}

QWidget* ExplorerSection::addLink(const QString& caption, const QPixmap& image,
                                  std::function<void()> action) {
    if (caption.isEmpty()) {
        auto* blank = new QWidget(body_);
        blank->setFixedHeight(16);
        links_layout_->addWidget(blank);
        links_.push_back(blank);
        return blank;
    }
    auto* link = new QPushButton(caption, body_);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::NoFocus);
    if (!image.isNull()) {
        link->setIcon(QIcon(image));
        link->setIconSize(image.size());
    }
    const auto look = [link, this](const QColor& colour) {
        link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; color: %1; }"
                                           " QPushButton:hover { color: %2; text-decoration: underline; }")
                                .arg(colour.name(), hover_.name()));
    };
    look(normal_);
    QObject::connect(link, &QPushButton::clicked, link, [link, look, action, this] {
        look(visited_);
        link->setProperty("visited", true);
        if (action) guarded(action);
    });
    links_layout_->addWidget(link);
    links_.push_back(link);
    return link;
}

ExplorerBar::ExplorerBar(QWidget* parent, int width, const QColor& background) : QFrame(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setFixedWidth(width);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(8, 8, 8, 8);
    column_->setSpacing(0);
    // This stretch takes the free height below and keeps the sections at the top.
    column_->addStretch(1);
}

ExplorerSection& ExplorerBar::addSection(const QString& title, const QPixmap& image, const QColor& titleText,
                                         const QColor& titleBack) {
    // Sections stack from the top; the stretch stays last.
    auto* holder = new QVBoxLayout;
    holder->setSpacing(0);
    holder->setContentsMargins(0, 0, 0, 10);
    column_->insertLayout(column_->count() - 1, holder);
    sections_.push_back(std::make_unique<ExplorerSection>(this, holder, title, image, titleText, titleBack));
    return *sections_.back();
}

}  // namespace kit
