#pragma once
// The views that scripts/screenshots renders: every velto_qml_view of the build (generated list).

#include <vector>

namespace velto::ui::screenshots {

struct View {
    const char* area;
    const char* name;
    const char* url;  // qrc:/Velto/<Area>/<File>.qml
    int width;
    int height;
};

const std::vector<View>& registeredViews();

}  // namespace velto::ui::screenshots
