// Fuzzes save files: the first byte picks the caller's buffer size (in 64s),
// the rest is a card file. The reader must never read or write outside the
// file image or the caller's buffer, and a length it reports must fit both;
// with the checksum made right it must read what it reads with the check
// off. The same file is then put on the card (whole sectors, as the card
// holds it) and listed and loaded through the memory-card service: the
// listing marks it damaged exactly when the reader refuses it, and a load
// succeeds exactly when the reader accepts it, with the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEEndian.h"
#include "engine/core/files/QEMemoryCard.h"
#include "engine/core/QEString.h"
#include "platform/card.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

std::string gCard;
std::vector<u8> gHostHeader; // the card stand-in's header of a save the service wrote
u8 gIcon[QEMEMORYCARD_ICON_FRAME_SIZE];

int Run() {
    for (int i = 0; i < 4000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
        QEMemoryCard_Update();
    }
    return QEMemoryCard_GetStatus(0);
}

void Start() {
    TestPlatform_Start();
    gCard = TestFolder_Process().Path();
    if (gCard.empty() || !CARDTest_SetFolder(0, gCard.c_str())) {
        abort();
    }
    CARDTest_SetCard(0, CARDTestCard{});
    QEMemoryCard_InitModule();
    QEMemoryCard_SetAppInfo("game", "QE Fuzz", nullptr);
    gCardTemplate.iconSize = QEMEMORYCARD_ICON_FRAME_SIZE;
    gCardTemplate.iconData = gIcon;
    gCardTemplate.iconFrameCount = 1;
    gCardTemplate.iconFormats[0] = CARD_STAT_ICON_RGB5A3;
    u8 data[16] = {1, 2, 3};
    QEMemoryCard_Save(0, 0, data, sizeof(data), "seed", nullptr);
    if (Run() != QEMC_STATUS_OK) {
        abort();
    }
    FILE* f = fopen((gCard + "/Data0").c_str(), "rb");
    gHostHeader.resize(64);
    if (!f || fread(gHostHeader.data(), 1, 64, f) != 64) {
        abort();
    }
    fclose(f);
}

// The card file as the stand-in keeps it: its header, then the file.
void PutOnCard(const std::vector<u8>& file) {
    std::vector<u8> host = gHostHeader;
    for (int i = 0; i < 4; i++) {
        host[8 + (size_t)i] = (u8)(file.size() >> (8 * i)); // the length, little-endian as the stand-in writes it
    }
    host.insert(host.end(), file.begin(), file.end());
    FILE* f = fopen((gCard + "/Data0").c_str(), "wb");
    if (!f || fwrite(host.data(), 1, host.size(), f) != host.size() || fclose(f) != 0) {
        abort();
    }
    // Reading the folder again is what a card put into the slot does.
    if (!CARDTest_SetFolder(0, gCard.c_str())) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    if (size < 1) {
        return 0;
    }
    int bufferSize = data[0] * 64;
    std::vector<u8> image(data + 1, data + size);
    std::vector<u8> before = image;
    std::vector<u8> buffer((size_t)bufferSize + 1, 0xCD);
    int n = QEMemoryCard_ReadSaveImage(image.empty() ? nullptr : image.data(), (int)image.size(), buffer.data(),
                                       bufferSize, false);
    if (n < -1 || n > bufferSize || n > (int)image.size() || image != before || buffer[(size_t)bufferSize] != 0xCD) {
        abort();
    }
    if (image.size() >= 12) {
        // With the checksum right, the check changes nothing.
        StoreBE32(image.data() + 8, 0);
        StoreBE32(image.data() + 8, Crc_Calculate(image.data(), (int)image.size()));
        std::vector<u8> fixed = image;
        if (QEMemoryCard_ReadSaveImage(image.data(), (int)image.size(), nullptr, 0, true) !=
                QEMemoryCard_ReadSaveImage(image.data(), (int)image.size(), nullptr, 0, false) ||
            image != fixed) {
            abort();
        }
    }

    // On the card: whole sectors, at most one more than a save may have.
    std::vector<u8> file = before;
    size_t sectors = (file.size() + QEMEMORYCARD_SECTOR_SIZE - 1) / QEMEMORYCARD_SECTOR_SIZE;
    sectors = sectors < 1 ? 1 : (sectors > 6 ? 6 : sectors);
    file.resize(sectors * QEMEMORYCARD_SECTOR_SIZE, 0);
    std::vector<u8> copy = file;
    int expected = QEMemoryCard_ReadSaveImage(copy.data(), (int)copy.size(), nullptr, 0, true);
    bool bFits = file.size() <= QEMEMORYCARD_BUFFER_SIZE;
    PutOnCard(file);
    static QEMemoryCardFileInfo entries[QEMEMORYCARD_FILES];
    memset(entries, 0xA5, sizeof(entries));
    QEMemoryCard_GetDirInfo(0, entries);
    if (Run() != QEMC_STATUS_OK || !entries[0].exists || entries[0].corrupt != (expected < 0 || !bFits ? 1 : 0)) {
        abort();
    }
    buffer.assign((size_t)bufferSize + 1, 0xCD);
    QEMemoryCard_Load(0, 0, buffer.data(), bufferSize);
    int status = Run();
    bool bLoads = bFits && expected >= 0 && expected <= bufferSize;
    if ((status == QEMC_STATUS_OK) != bLoads || buffer[(size_t)bufferSize] != 0xCD) {
        abort();
    }
    if (bLoads) {
        std::vector<u8> want((size_t)bufferSize + 1, 0xCD);
        QEMemoryCard_ReadSaveImage(copy.data(), (int)copy.size(), want.data(), bufferSize, true);
        if (buffer != want) {
            abort();
        }
    }
    return 0;
}
