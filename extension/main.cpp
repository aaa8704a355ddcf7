// countbloom: the widget extension and the widget host that stands in for the home screen.
#include "extension/Tallyferns.h"

int main(int argc, char** argv) {
    return platform::widgetBundleMain(tallyfern::Tallyferns{}, argc, argv);
}
