#include "notice/notice_screen.h"
#include "services/platform.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, "lesen", runNoticeScreen);
}
