// Shared by the fuzz targets: a quiet log, the XML library started once, and one scratch
// file per process that each input overwrites (the readers take paths, not buffers).
#pragma once

#include <unistd.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kxutil/kxglob.h"

namespace fuzz {

inline void quietLog(int32_t, BATCHERR, const char*, void*) {}

inline void start() {
    KXGlob::SetLogSink(quietLog, nullptr);
    xercesc::XMLPlatformUtils::Initialize();
}

// Groups three deep, a required member in each, so that nesting and repetitions show.
inline constexpr char kNestedSchema[] =
    "<Spec><Transaction><Field><Tag>8</Tag><Value>FIX.4.4|FIX.4.2</Value></Field>"
    "<Field><Tag>9</Tag></Field><Field><Tag>35</Tag><Value>D|8</Value></Field>"
    "<Group><Field><Tag>1</Tag></Field><Sequence><Field><Tag>2</Tag><Requirement>R</Requirement>"
    "</Field><Group><Field><Tag>3</Tag></Field><Sequence><Field><Tag>4</Tag></Field><Group>"
    "<Field><Tag>5</Tag></Field><Sequence><Field><Tag>6</Tag><Requirement>R</Requirement>"
    "</Field></Sequence></Group></Sequence></Group><Field><Tag>7</Tag><Value>X|Y</Value>"
    "</Field></Sequence></Group><Field><Tag>10</Tag><Requirement>R</Requirement></Field>"
    "</Transaction></Spec>";

class ScratchFile {
  public:
    explicit ScratchFile(const char* suffix) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/kxvfix-fuzzXXXXXX" + suffix;
        const int fd =
            mkstemps(path_.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
        if (fd < 0) std::abort();
        ::close(fd);
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const char* write(const uint8_t* data, size_t size) {
        FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
            std::abort();
        return path_.c_str();
    }
    std::u16string widePath() const { return std::u16string(path_.begin(), path_.end()); }

  private:
    std::string path_;
};

}  // namespace fuzz
