// A small window for the AT-SPI test: a titled window with a label, a button and a list.
// With "--tiles N" it also holds N framed tiles (a label and a button each), for measuring walks.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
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
    window.show();
    return app.exec();
}
