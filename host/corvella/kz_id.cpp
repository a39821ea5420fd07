/*
 * Joins caller text, a random UUID and an optional process-wide number into one identifier.
 */
#include "corvella/kz_id.h"

#include <atomic>
#include <cstdint>

#include <QUuid>

namespace corvella {

std::string KZId::newId(const std::string& prefix, const std::string& second, bool useCounter) {
    static std::atomic<std::uint64_t> counter{0};
    std::string id =
        prefix + second + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    if (useCounter) {
        // Relaxed order is enough: threads need distinct numbers, with no other memory to order.
        id += "-" + std::to_string(counter.fetch_add(1, std::memory_order_relaxed) + 1);
    }
    return id;
}

}  // namespace corvella
