// A small window for the AT-SPI test: a titled window with a label, a button and a list.
// With "--tiles N" it also holds N framed tiles (a label and a button each), for measuring walks.
// With "--call" it holds a web-document-like call page: two named tiles and a leave button.
// With "--talking NAME" it also shows a desktop client's "Talking: NAME" label after the tiles;
// with "--every MS" as well the label turns to "Talking: Person 1" and back every MS milliseconds.
// "--window-title TITLE" names the window otherwise.
// With "--roster-page N" the call page holds one named tile, N framed tiles and a participants list
// without the user's row, as a call window whose user is named nowhere.
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

// A frame that presents itself as a document, as a browser's web area does.
class CallPage : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

namespace {
QAccessibleInterface* callPageFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("CallPage") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Document);
    }
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    QAccessible::installFactory(callPageFactory);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velto Test Call"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Ann Example")));
    auto* leave = new QPushButton(QStringLiteral("Leave call"));
    leave->setAccessibleDescription(QStringLiteral("Leave the call"));
    layout->addWidget(leave);
    auto* list = new QListWidget;
    list->setAccessibleName(QStringLiteral("Participants"));
    list->addItem(QStringLiteral("Ann Example (You)"));
    layout->addWidget(list);
    const auto args = app.arguments();
    const auto at = args.indexOf(QStringLiteral("--tiles"));
    const int tiles = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 0;
    for (int i = 0; i < tiles; ++i) {
        auto* frame = new QFrame;
        auto* inner = new QHBoxLayout(frame);
        inner->addWidget(new QLabel(QStringLiteral("Person %1").arg(i)));
        inner->addWidget(new QPushButton(QStringLiteral("Pin Person %1").arg(i)));
        layout->addWidget(frame);
    }
    if (const auto talking = args.indexOf(QStringLiteral("--talking")); talking >= 0 && talking + 1 < args.size()) {
        auto* holder = new QFrame;
        new QHBoxLayout(holder);
        const QString first = QStringLiteral("Talking: ") + args.at(talking + 1);
        auto* label = new QLabel(first);
        holder->layout()->addWidget(label);
        layout->addWidget(holder);
        if (const auto every = args.indexOf(QStringLiteral("--every")); every >= 0 && every + 1 < args.size()) {
            auto* timer = new QTimer(&window);
            QObject::connect(timer, &QTimer::timeout, label, [label, first] {
                label->setText(label->text() == first ? QStringLiteral("Talking: Person 1") : first);
            });
            timer->start(args.at(every + 1).toInt());
        }
    }
    if (const auto roster = args.indexOf(QStringLiteral("--roster-page")); roster >= 0 && roster + 1 < args.size()) {
        auto* page = new CallPage;
        auto* inner = new QVBoxLayout(page);
        auto* tile = new QFrame;
        tile->setAccessibleName(QStringLiteral("Dana Reyes, Context menu is available"));
        new QHBoxLayout(tile);
        tile->layout()->addWidget(new QLabel(QStringLiteral("video")));
        inner->addWidget(tile);
        for (int i = 0, n = args.at(roster + 1).toInt(); i < n; ++i) {
            auto* frame = new QFrame;
            auto* row = new QHBoxLayout(frame);
            row->addWidget(new QLabel(QStringLiteral("Reaction %1").arg(i)));
            row->addWidget(new QPushButton(QStringLiteral("Send %1").arg(i)));
            inner->addWidget(frame);
        }
        auto* people = new QListWidget;
        people->setAccessibleName(QStringLiteral("Participants"));
        people->addItem(QStringLiteral("Dana Reyes"));
        inner->addWidget(people);
        inner->addWidget(new QPushButton(QStringLiteral("Leave (Ctrl+Shift+H)")));
        layout->addWidget(page);
    }
    if (args.contains(QStringLiteral("--call"))) {
        auto* page = new CallPage;
        auto* inner = new QVBoxLayout(page);
        for (const auto* name : {"Dana Reyes, Context menu is available",
                                 "Myself video, Sam Lee, camera on, Context menu is available"}) {
            auto* tile = new QFrame;
            tile->setAccessibleName(QString::fromUtf8(name));
            new QHBoxLayout(tile);
            tile->layout()->addWidget(new QLabel(QStringLiteral("video")));
            inner->addWidget(tile);
        }
        inner->addWidget(new QPushButton(QStringLiteral("Leave (Ctrl+Shift+H)")));
        layout->addWidget(page);
    }
    if (const auto title = args.indexOf(QStringLiteral("--window-title")); title >= 0 && title + 1 < args.size()) {
        window.setWindowTitle(args.at(title + 1));
    }
    window.show();
    return app.exec();
}

#include "AxTestWindow.moc"
