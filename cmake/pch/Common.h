// Precompiled for every library and program of the tree (see cmake/VeltoTargets.cmake): the
// standard, Qt Core, QCoro and JSON headers that nearly every file includes. Nothing here may
// depend on a target's own definitions.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

// A target whose flags differ from its group's (no Qt, other definitions) does not use the
// compiled header: it reads this file as text, and takes only what it can find.
#if __has_include(<QObject>)
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#endif

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#endif
#if __has_include(<QObject>) && __has_include(<qcoro/qcorotask.h>)
#include <qcoro/qcorotask.h>
#endif
