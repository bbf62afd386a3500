#pragma once

#include <functional>
#include <string>
#include <vector>

namespace saihan::test {

// The user that unprivileged children run as when the test runs as root.
inline constexpr unsigned kNobody = 65534;

// Who a child of root becomes: a user id, a group id and further groups.
struct User {
    unsigned uid;
    unsigned gid;
    std::vector<unsigned> groups;
};

struct ChildResult {
    int status = -1; // the exit status, or -1 if the child did not exit
    std::string output;
};

// Runs `body` in a forked child and returns what it wrote to `out` and how
// it ended. With `unprivileged`, a child of root first becomes kNobody, so
// file permissions bind it as they bind a player.
ChildResult inChild(const std::function<void(std::string& out)>& body, bool unprivileged = false);

// The same, with a child of root becoming `user` first.
ChildResult asUser(const User& user, const std::function<void(std::string& out)>& body);

// Runs `program` in a child that first walks into each of `steps` in turn,
// making the folders it lacks, then runs `prepare`; returns what the program
// wrote to its standard output. Step by step, a folder can lie deeper than any
// single path may name.
ChildResult runProgram(const std::string& program, const std::vector<std::string>& steps,
                       const std::function<void()>& prepare = {}, const std::vector<std::string>& arguments = {});

// A program running beside the test, talked to line by line through its
// standard input and output; ended and waited for when it goes.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The next line it prints, without its line end; "" once it has ended.
    std::string readLine();
    void sendLine(const std::string& line);
    // Its exit status once it has ended, -1 if it did not exit.
    int wait();

private:
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

} // namespace saihan::test
