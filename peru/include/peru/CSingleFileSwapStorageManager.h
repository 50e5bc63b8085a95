#pragma once
// Swap storage in temporary files: each block owns one file in the temporary
// folder ($TMPDIR, else /tmp), named "crvswap_" + 8 hexadecimal digits +
// ".swp", created on the block's first store with the mode 0600 and removed
// when the block goes. A block is used by one thread at a time.

#include <cstdint>
#include <string>

#include "peru/CObject.h"
#include "peru/ISwapStorageBlock.h"
#include "peru/ISwapStorageManager.h"
#include "peru/P.h"

namespace peru {

class CSingleFileSwapStorageManager : public CObject, public ISwapStorageManager {
public:
    class CSwapStorageBlock : public CObject, public ISwapStorageBlock {
    public:
        explicit CSwapStorageBlock(int64_t size);
        ~CSwapStorageBlock() override;

        CSwapStorageBlock(const CSwapStorageBlock&) = delete;
        CSwapStorageBlock& operator=(const CSwapStorageBlock&) = delete;

        int64_t getSize() override { return m_size; }
        int64_t getStorageSize() override { return m_size; }
        // Before any store: CError "uri was not initialized". A file that is
        // gone or shorter than the size raises the stream errors.
        void load(void* data) override;
        // The first call creates the file; a failed store keeps the name, so
        // the next store writes the same file.
        void store(const void* data) override;

        // The file's path; empty until the first store.
        const std::string& getFilePath() const { return m_path; }

    private:
        const int64_t m_size;
        std::string m_path;
    };

    CSingleFileSwapStorageManager() = default;

    P<ISwapStorageBlock> createBlock(int32_t size) override;

    // The folder that new swap files go to: $TMPDIR when set, else /tmp.
    static std::string getTempFolder();
};

} // namespace peru
