/*
 * Runs PulseAudio and its command line tools as child processes and turns what the recorder writes
 * into samples. Start must come first: it launches the server, points PULSE_SERVER at its socket
 * and polls until a client gets an answer, so later children find the server through the inherited
 * environment. StartRecording then lets parec fill a file, which ReadMore reads piece by piece
 * from a remembered byte offset. Stop, also called on destruction, ends both children and clears
 * the variable.
 */
#include "tests/midi/PrivatePulse.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace quavel::test {
namespace {

// Starts `argv` with the environment of this process, `extra` replacing variables of the same
// name, output to `log`; 0 when it could not start. The child ends with the test program, even
// when that is killed.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
            const std::string& log) {
  std::vector<std::string> env(extra);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // The name keeps its '=', so "HOME=" in `extra` replaces HOME but not a variable such as
    // HOMEPAGE.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size(), name) == 0;
    if (!replaced) env.push_back(entry);
  }
  // These arrays only point into the strings of `argv` and `env`, so neither may change before the
  // exec.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent id reveals that.
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  // An id only means that fork worked: a program that cannot be executed shows up later as exit
  // status 127.
  return pid;
}

// Runs `argv` to its end; its exit status, -1 when it did not start.
int Run(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = Spawn(argv, {}, log);
  if (pid == 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Running(pid_t pid) {
  int status = 0;
  // With WNOHANG, 0 means still alive. Once the child has ended, this call also reaps it, so the
  // caller must then forget the id.
  return pid != 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

void End(pid_t& pid) {
  if (pid == 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = 0;
}

}  // namespace

PrivatePulse::PrivatePulse(std::string dir) : dir_(std::move(dir)) {}

PrivatePulse::~PrivatePulse() {
  Stop();
}

std::string PrivatePulse::Start() {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ + "/home");
  fs::create_directories(dir_ + "/run");
  fs::permissions(dir_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
  const std::string socket = dir_ + "/native";
  // -n: no default script, so no hardware is probed; anonymous clients need no cookie.
  server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--disable-shm=yes",
                   "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                   "--load=module-null-sink sink_name=quavel rate=44100"},
                  {"HOME=" + dir_ + "/home", "XDG_CONFIG_HOME=" + dir_ + "/home/.config",
                   "XDG_RUNTIME_DIR=" + dir_ + "/run"},
                  dir_ + "/server.log");
  if (server_ == 0) return "pulseaudio did not start";
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  // The server is up once it answers; a guard against one that never does.
  for (int i = 0; i < 1000; ++i) {
    if (!Running(server_)) {
      // Running has already reaped the server; keeping the id would let Stop signal a process that
      // has since been given the same number.
      server_ = 0;
      return "pulseaudio ended at once; see " + dir_ + "/server.log";
    }
    // The socket file can exist before the server answers, so pactl has to succeed as well. 1000
    // rounds of 10 ms give it at least 10 s.
    if (fs::exists(socket) && Run({"pactl", "info"}, dir_ + "/pactl.log") == 0) {
      return Run({"pactl", "set-default-sink", "quavel"}, dir_ + "/pactl.log") == 0
                 ? std::string()
                 : "pactl could not choose the null sink";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "pulseaudio does not answer; see " + dir_ + "/server.log";
}

bool PrivatePulse::StartRecording(const std::string& path) {
  recording_ = path;
  recorder_ = Spawn({"parec", "-d", "quavel.monitor", "--format=s16le", "--rate=44100",
                     "--channels=1", "--latency-msec=200", path},
                    {}, dir_ + "/parec.log");
  return recorder_ != 0;
}

void PrivatePulse::ReadMore(std::vector<float>& samples) {
  std::ifstream in(recording_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(read_));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A sample may be half written: of 7 new bytes 6 are used, and the last is read again next time.
  const size_t whole = bytes.size() / 2 * 2;
  for (size_t i = 0; i < whole; i += 2) {
    const auto low = static_cast<uint8_t>(bytes[i]);
    const auto high = static_cast<uint8_t>(bytes[i + 1]);
    // Little-endian: bytes 0x00 0xC0 make 0xC000, which is -16384 as int16_t and gives -0.5.
    samples.push_back(static_cast<float>(static_cast<int16_t>(low | (high << 8))) / 32768.0f);
  }
  read_ += whole;
}

void PrivatePulse::Stop() {
  // The recorder is a client of the server, so it ends first. End skips an id of 0, which makes a
  // repeated Stop harmless to both.
  End(recorder_);
  End(server_);
  ::unsetenv("PULSE_SERVER");
}

}  // namespace quavel::test
