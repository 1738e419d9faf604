#include <gmock/gmock.h>

#include <clocale>

int main(int argc, char** argv)
{
    // As a Qt application does, so that a run under a decimal comma tests the library under one.
    setlocale(LC_NUMERIC, "");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
