/*
 * Checks the thread calls. A started thread reports STILL_ACTIVE as its exit code, and its handle
 * stays unsignalled while its procedure runs. Once the procedure returns, the exit code is the
 * returned value, and every call on the handle fails after CloseHandle. A start with flag 0x4 is
 * refused with null.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

TEST(Threads, ExitCodeIsStillActiveUntilTheThreadReturnsThenItsResult)
{
    // Static so that the capture-less lambda can reach it, since that lambda must convert to a
    // plain thread procedure pointer.
    static std::atomic<bool> release{false};
    static DWORD result = 42;
    // A static keeps its value between runs of the test, so the thread is blocked again before it
    // starts.
    release = false;
    DWORD id = 0;
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID param) -> DWORD {
            while (!release) Sleep(1);
            return *static_cast<DWORD*>(param);
        },
        &result, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    // A 10 ms wait times out because release still holds the thread in its loop.
    EXPECT_EQ(WaitForSingleObject(thread, 10), DWORD(WAIT_TIMEOUT));
    release = true;

    // The editor's shut-down: poll until the code is no longer STILL_ACTIVE, then wait for the handle.
    do {
        Sleep(5);
        ASSERT_TRUE(GetExitCodeThread(thread, &code));
    } while (code == STILL_ACTIVE);
    // The procedure returns the DWORD that param points at, which is result, so the exit code is
    // 42.
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(thread));

    // The handle is stale after the close: closing it again, reading its exit code and waiting on
    // it all fail.
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_FAILED));
}

TEST(Threads, ASuspendedStartIsRefused)
{
    EXPECT_EQ(CreateThread(
                  nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0x4 /* CREATE_SUSPENDED */, nullptr),
              nullptr);
}
