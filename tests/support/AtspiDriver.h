#pragma once
// Driving a running application over the accessibility bus (AT-SPI), as a screen reader or a
// person at the keyboard and mouse would: find an element by its role and name, press it, type
// into it, read its text, and wait for a condition with a time-out. The application must be on
// xcb with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (Qt 6.4 shows up on the bus only so).
//
// Every lookup walks the tree afresh (no client-side cache, which goes stale when the views
// change), breadth first and bounded. The application answers the bus on its main thread between
// frames, so one call can wait tens of milliseconds while it animates: a walk sends the questions
// about a whole level of the tree at once and waits once per level. Calls give up after the
// driver's time-out; what timed out reads as empty (no name, no children, not showing).
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::test::atspi {

// One element of an application's tree: its address on the accessibility bus. Every read asks
// the application afresh.
class Element {
public:
    Element() = default;
    Element(QString service, QString path) : service_(std::move(service)), path_(std::move(path)) {}

    explicit operator bool() const { return !service_.isEmpty() && !path_.isEmpty(); }
    [[nodiscard]] const QString& service() const { return service_; }
    [[nodiscard]] const QString& path() const { return path_; }
    bool operator==(const Element& other) const { return service_ == other.service_ && path_ == other.path_; }

    // ATSPI_ROLE_… (AtspiRole); ATSPI_ROLE_INVALID when unreadable.
    [[nodiscard]] int role() const;
    [[nodiscard]] QString roleName() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString description() const;
    // The Text interface's whole contents where the element has one, else the name.
    [[nodiscard]] QString text() const;
    // ATSPI_STATE_… (AtspiStateType).
    [[nodiscard]] bool hasState(int state) const;
    // On screen: showing and visible. False for an element that is gone.
    [[nodiscard]] bool isShowing() const;
    [[nodiscard]] bool isEnabled() const;
    [[nodiscard]] std::vector<Element> children() const;
    [[nodiscard]] std::optional<QRect> screenExtents() const;
    [[nodiscard]] QStringList actionNames() const;
    bool doAction(int index) const;
    // One line: role, "name", and the extents.
    [[nodiscard]] QString describe() const;

private:
    QString service_, path_;
};

// An element as a walk read it, for a match to judge without asking again.
struct Seen {
    const Element& element;
    int role;
    const QString& name;
    bool showing;
    // The element's place in the walk, and its parent's (-1 for an application).
    int order = 0;
    int parent = -1;
    // Holds the keyboard focus.
    bool focused = false;
};

// What an element must be to match. An unset role matches any; an empty name matches any name.
struct Match {
    std::optional<int> role;
    // Roles accepted besides `role` (an editable field is an entry, a text or a password text).
    std::vector<int> alsoRoles;
    QString name;
    bool nameContains = false;
    bool caseSensitive = true;
    // Only elements on screen (showing and visible).
    bool showingOnly = true;
    std::function<bool(const Seen&)> where;
    // An element of this match must hold the element (at any depth): a line of one page and not
    // of another window. Judged by the driver's lookups only; the matches() below ignore it.
    std::shared_ptr<const Match> inside;
    QString what;  // said in failure messages instead of the generated description

    static Match named(const QString& name);
    // A push button, a toggle button, a link or a radio button: what a person presses.
    static Match button(const QString& name);
    // An editable text field (entry, text or password text).
    static Match field(const QString& name);
    // Any element whose name contains the part (case-insensitive).
    static Match containing(const QString& part);
    static Match withRole(int role);
    // This match, limited to elements that the container holds.
    [[nodiscard]] Match within(const Match& container) const;

    [[nodiscard]] bool roleMatches(int role) const;
    [[nodiscard]] bool matches(const Seen& seen) const;
    // Reads the element afresh.
    [[nodiscard]] bool matches(const Element& element) const;
    [[nodiscard]] QString describe() const;
};

class Driver {
public:
    // Connects to the accessibility bus and turns it on for the session (org.a11y.Status
    // IsEnabled), so applications started after this expose their trees. `callTimeoutMs` bounds
    // every call into an application.
    explicit Driver(int callTimeoutMs = 2000);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The application to drive: its name on the desktop (compared without case) and, when
    // several run, its process.
    void setApplication(const QString& name, qint64 processId = 0);
    // Whether the application still runs, asked before each poll of a wait: once it has ended,
    // every wait gives up at once (it has nothing more to answer) instead of waiting out its time.
    void setRunning(std::function<bool()> running) { running_ = std::move(running); }
    [[nodiscard]] bool applicationEnded() const { return running_ && !running_(); }
    [[nodiscard]] std::vector<Element> applications() const;

    // The first match, breadth first, or an empty element.
    [[nodiscard]] Element find(const Match& match) const;
    [[nodiscard]] std::vector<Element> findAll(const Match& match, int limit = 200) const;
    // Waits until an element matches; an empty element on time-out.
    [[nodiscard]] Element waitFor(const Match& match, int timeoutMs) const;
    // Waits until one of the matches holds; the index of the first that does (-1 on time-out) and
    // its element.
    [[nodiscard]] std::pair<int, Element> waitForAny(const std::vector<Match>& matches, int timeoutMs) const;
    // The element on screen that holds the keyboard focus (the innermost of the focus scopes that
    // hold it), or an empty element.
    [[nodiscard]] Element focus() const;
    // From now on the focus is the source of the bus's last focus event, as a screen reader
    // follows it, where one came: the states an element answers can lag or lead that event (Qt
    // 6.4 has answered a stack view focused while the button beside it held the focus), and a
    // walk that goes by the states then presses on past what the screen reader is saying.
    void followFocusEvents();
    // Runs the test's event loop while polling the condition; false on time-out, or as soon as
    // the application has ended.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 100) const;

    // Presses the element as a person does: a click in its middle once it rests on screen (its
    // extents unchanged between two reads); an element with no place on screen gets its action.
    // (Qt 6.4 drops the press action of a Controls button that sets Accessible properties, so a
    // click is the one press every view answers.)
    bool press(const Element& element) const;
    // The element's first action among press, click, activate, toggle, jump: what a screen
    // reader does.
    bool act(const Element& element) const;
    // A left click in the middle of the element, through the display as a mouse would.
    bool click(const Element& element) const;
    // A click of the mouse button (1 left, 3 right) at a point of the screen.
    bool clickAt(const QPoint& point, int button = 1) const;
    // Turns the mouse wheel over a point of the screen: down (towards the end of a list) for
    // positive notches, up for negative.
    bool wheel(const QPoint& point, int notches) const;
    // Where the application's item sits in the tray host, from the display's window tree (a tray
    // item is a window of the tray host's panel, which the bus does not show); none without one.
    [[nodiscard]] std::optional<QRect> trayItem() const;
    // The application's windows on the display that are mapped (viewable), by X window id, from
    // the display's window tree: popups the bus does not show (the tray item's menu) among them.
    [[nodiscard]] QStringList mappedWindows() const;
    // Types the text into the field as keystrokes, after clicking it for the keyboard focus;
    // true when the field then reads the text (a secret field: when it holds as many characters).
    bool type(const Element& field, const QString& text) const;
    // The text as keystrokes into whatever holds the keyboard focus (no click first).
    bool keys(const QString& text) const;
    // One key by its X key name ("Return", "Escape", "Tab", "F10", "Alt_L"), pressed and released.
    bool key(const QString& keyName) const;
    // Ctrl (or another modifier key by X key name, or several joined by "+") held around a key.
    bool chord(const QString& modifier, const QString& keyName) const;

    // The top-level windows of the application (frames, windows, dialogs, menus on screen).
    [[nodiscard]] std::vector<Element> windows() const;
    // The whole tree of the application as indented lines, bounded like the walks.
    [[nodiscard]] QString dump() const;

    // Where the application stands on the bus, in one line, for a lookup that found nothing: not
    // on it, on it but not answering (a busy or hung main thread), or answering.
    [[nodiscard]] QString standing() const;

    // Bounds of a walk.
    int maxElements = 6000;
    int maxChildren = 400;

private:
    void walk(const std::function<bool(const Seen&, int depth)>& visit, bool pruneHidden) const;

    QString application_ = QStringLiteral("velto");
    qint64 processId_ = 0;
    std::function<bool()> running_;
    struct FocusEvents;
    std::unique_ptr<FocusEvents> focusEvents_;
};

// What a person would see, saved into the folder: the whole display ("display.png"), each window
// of the application by the extents the bus gives ("window-<n>-<name>.png") and the accessible
// tree ("accessible-tree.txt"). Grabs with ffmpeg from $DISPLAY; what cannot be made is skipped.
// The files written.
QStringList saveScreen(const Driver& driver, const QString& folder);
// The whole display into one PNG file; false when it could not be grabbed.
bool saveDisplay(const QString& file);
// The text on the display's clipboard (the CLIPBOARD selection as UTF-8), as a paste would read
// it; none when nothing holds the clipboard or its owner did not answer in time.
std::optional<QString> clipboardText(int timeoutMs = 3000);

}  // namespace velto::test::atspi
