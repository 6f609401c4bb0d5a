// A small window for the AT-SPI test: a titled window with a label, a button and a list.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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
    window.show();
    return app.exec();
}
