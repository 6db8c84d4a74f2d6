#pragma once
// Writes that fail as on a full disk, also for root (who is not kept out by permissions).
#include <csignal>
#include <sys/resource.h>

namespace pcptest {

// While it lives, no file of the process grows past `bytes`.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteDeArquivo() { setrlimit(RLIMIT_FSIZE, &antes_); }
    LimiteDeArquivo(const LimiteDeArquivo&) = delete;
    LimiteDeArquivo& operator=(const LimiteDeArquivo&) = delete;

private:
    rlimit antes_{};
};

} // namespace pcptest
