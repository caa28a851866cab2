#include "notice/notice_screen.h"
#include "runner/run_program.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, "lesen", runNoticeScreen);
}
