// Prints the main window's places in pixels at 96 dpi as shell variables,
// read from the design itself, for the end-to-end scripts to find the word
// and the buttons on the screen.
#include "toolkit/form_design.h"

#include <cstdio>

namespace {

namespace design = saihan::design;

int pixels(int twips)
{
    return twips / design::kTwipsPerPixelAt96Dpi;
}

void printBox(const char* name, design::Box box)
{
    std::printf("%s_LEFT=%d\n%s_TOP=%d\n%s_WIDTH=%d\n%s_HEIGHT=%d\n", name, pixels(box.left), name, pixels(box.top),
                name, pixels(box.width), name, pixels(box.height));
}

} // namespace

int main()
{
    namespace form = design::main_form;
    std::printf("CLIENT_WIDTH=%d\nCLIENT_HEIGHT=%d\n", pixels(form::kClient.width), pixels(form::kClient.height));
    printBox("WORD", form::Label1.box);
    printBox("BAR", form::ProgressBar1);
    printBox("BUTTON", form::Command1[0]);
    std::printf("BUTTON2_LEFT=%d\n", pixels(form::Command1[1].left));
}
