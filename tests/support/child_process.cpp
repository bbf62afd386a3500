/*
 * Runs test code or whole programs in child processes and brings back their output and exit
 * status. inChild and asUser go through runAs, which calls a function in the child; runProgram
 * replaces the child with another program. These share forkWithPipe and collect, which wait for
 * the child to end, while RunningProgram keeps two pipes open for a conversation line by line.
 * Exit codes 100 to 103 report a failure in the child's own setup or writing.
 */
#include "child_process.h"

#include <csignal>
#include <tuple>
#include <utility>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace saihan::test {

namespace {

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

ChildResult collect(pid_t child, int output)
{
    ChildResult result;
    // Read to the end before waiting: a child with more output than the pipe holds blocks until
    // someone reads, and would never exit.
    result.output = readAll(output);
    ::close(output);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// Forks a child that runs `body` with the write end of a pipe and then exits;
// the parent gets what the child wrote there and how it ended.
ChildResult forkWithPipe(const std::function<int(int output)>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    // The parent's write end has to be closed by now, or reading would never reach the end of the
    // output.
    return collect(child, pipeFds[0]);
}

// Runs `body` in a child, as `user` if one is given and the test is root.
ChildResult runAs(const User* user, const std::function<void(std::string& out)>& body)
{
    return forkWithPipe([&](int output) {
        // Only root can switch users, so otherwise the body runs as the current user.
        if (user && ::geteuid() == 0) {
            const std::vector<gid_t> groups(user->groups.begin(), user->groups.end());
            // The user id goes last, because giving up root first would take away the right to
            // change the groups.
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0)
                return 100;
        }
        std::string out;
        body(out);
        return ::write(output, out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 101;
    });
}

} // namespace

ChildResult inChild(const std::function<void(std::string& out)>& body, bool unprivileged)
{
    return unprivileged ? asUser({kNobody, kNobody, {}}, body) : runAs(nullptr, body);
}

ChildResult asUser(const User& user, const std::function<void(std::string& out)>& body)
{
    return runAs(&user, body);
}

ChildResult runProgram(const std::string& program, const std::vector<std::string>& steps,
                       const std::function<void()>& prepare, const std::vector<std::string>& arguments)
{
    return forkWithPipe([&](int output) {
        ::dup2(output, STDOUT_FILENO);
        // The steps nest when relative: "a" then "b" ends in a/b. A failed mkdir is ignored
        // because the folder may exist already; chdir decides. A relative program path is looked
        // up from the last folder.
        for (const std::string& step : steps) {
            ::mkdir(step.c_str(), 0755);
            if (::chdir(step.c_str()) != 0)
                return 102;
        }
        if (prepare)
            prepare();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails, since on success it does not return.
        return 103;
    });
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        // The copies on stdin and stdout remain. If the child kept the write end of its own input,
        // it would never see that input end.
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(103);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
}

RunningProgram::~RunningProgram()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    for (int fd : {input_, output_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Returns the next line without its newline and keeps the rest: "ab\ncd" gives "ab" and leaves
// "cd" buffered. When the output ends, the unfinished rest is returned, and after that empty
// strings, which look the same as empty lines.
std::string RunningProgram::readLine()
{
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        char buffer[256];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0)
            return std::exchange(buffered_, {});
        buffered_.append(buffer, static_cast<std::size_t>(n));
    }
}

void RunningProgram::sendLine(const std::string& line)
{
    const std::string bytes = line + "\n";
    std::ignore = ::write(input_, bytes.data(), bytes.size());
}

// Blocks until the program ends. The result is -1 if a signal ended it, and also on a second call,
// because the id is cleared once the child is reaped and the destructor then has nothing to kill.
int RunningProgram::wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace saihan::test
