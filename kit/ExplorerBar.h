#pragma once
// The explorer bar: a side panel of stacked sections, each with a coloured title
// (text and image) and links (caption, image, action; an empty caption leaves a
// blank line). A section's body can also hold other controls (a say and a get).
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class ExplorerSection {
public:
    ExplorerSection(QWidget* bar, QVBoxLayout* column, const QString& title, const QPixmap& image,
                    const QColor& titleText, const QColor& titleBack);

    void setTitle(const QString& title);
    QString title() const { return title_->text(); }
    // A link; the caption turns `visited` once it has been used.
    QWidget* addLink(const QString& caption, const QPixmap& image, std::function<void()> action);
    // The section's title strip and its body, for controls placed inside them (positions in pixels).
    QWidget* head() const { return head_; }
    QWidget* body() const { return body_; }
    void setLinkColors(const QColor& normal, const QColor& hover, const QColor& visited);
    int linkCount() const { return static_cast<int>(links_.size()); }
    QWidget* link(int index) const { return links_.at(size_t(index)); }

private:
    QWidget* head_;
    QLabel* title_;
    QWidget* body_;
    QVBoxLayout* links_layout_;
    std::vector<QWidget*> links_;
    QColor normal_{0, 0, 160}, hover_{0, 102, 204}, visited_{96, 0, 128};
};

class ExplorerBar : public QFrame {
public:
    // A bar of `width` pixels on the left of `parent`, its full height.
    ExplorerBar(QWidget* parent, int width, const QColor& background);

    ExplorerSection& addSection(const QString& title, const QPixmap& image, const QColor& titleText,
                                const QColor& titleBack);
    ExplorerSection& section(int index) { return *sections_.at(size_t(index)); }

private:
    QVBoxLayout* column_;
    std::vector<std::unique_ptr<ExplorerSection>> sections_;
};

}  // namespace kit
