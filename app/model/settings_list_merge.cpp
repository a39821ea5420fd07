/*
 * Merges three versions of the settings list: what changed between the base and our workflows is
 * laid over the list as it is stored now, so that changes made elsewhere survive. Each list is
 * indexed by workflow id; the merge settles which ids stay and in what order, then goes key by key
 * through the workflows found on both sides. A separate pass finds the stored values that reading
 * did not carry over unchanged, and the merge reports which of those it replaced.
 */
#include "model/settings_list_merge.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include <QJsonArray>
#include <QJsonObject>

#include "corvella/json.h"
#include "corvella/ordered_json.h"
#include "model/saturating_sum.h"
#include "model/settings_list.h"

namespace {

constexpr const char* kIdKey = "id";
constexpr const char* kStatsKey = "stats";

QJsonArray arrayOf(const std::string& text) {
    const std::optional<QJsonValue> parsed = corvella::JU::parse(text);
    return parsed && parsed->isArray() ? parsed->toArray() : QJsonArray();
}

std::optional<std::string> idOf(const QJsonValue& workflow) {
    // toObject gives an empty object for an element that is no object, so such an element has no
    // id.
    return corvella::stringFromJson(workflow.toObject().value(kIdKey));
}

// The workflows of a list by id, and the ids in list order. An element without an id, or with
// the id of an earlier one, gets a key of its own that no workflow has (it starts with a NUL),
// so that it is kept as it is, where it is.
struct Indexed {
    std::map<std::string, QJsonValue> byId;
    std::vector<std::string> order;

    explicit Indexed(const QJsonArray& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            std::optional<std::string> id = idOf(list[i]);
            if (!id || byId.contains(*id)) {
                id = std::string(1, '\0') + std::to_string(i);
            }
            byId.emplace(*id, list[i]);
            order.push_back(*id);
        }
    }
    bool has(const std::string& id) const { return byId.contains(id); }
    QJsonObject object(const std::string& id) const {
        const auto found = byId.find(id);
        return found != byId.end() ? found->second.toObject() : QJsonObject();
    }
};

// stored + (ours - base) for each count; none when a count of the three cannot be read.
std::optional<QJsonObject> addedStats(const QJsonValue& stored, const QJsonValue& base,
                                      const QJsonValue& ours) {
    // Copying the stored object keeps its other keys. With 12 stored, 10 in the base and 13 in
    // ours, the 3 counted here are added to make 15; writing our 13 would lose the 2 counted
    // elsewhere.
    QJsonObject sum = stored.toObject();
    for (const char* key : {"filesCount", "totalSize"}) {
        const auto storedCount = corvella::int64FromJson(stored.toObject().value(key));
        const auto baseCount = corvella::int64FromJson(base.toObject().value(key));
        const auto ourCount = corvella::int64FromJson(ours.toObject().value(key));
        if (!storedCount || !baseCount || !ourCount) {
            return std::nullopt;
        }
        std::int64_t added = 0;
        // A difference beyond 64 bits gives none, like an unreadable count, and the caller then
        // takes our statistics as they are.
        if (__builtin_sub_overflow(*ourCount, *baseCount, &added)) {
            return std::nullopt;
        }
        sum.insert(key, static_cast<qint64>(saturatingSum(*storedCount, added)));
    }
    return sum;
}

// Starts from the stored object and touches only the keys whose value differs between base and
// ours. A key changed only elsewhere keeps its stored value; one changed on both sides takes ours,
// except that statistics are summed where they can be.
QJsonObject mergedWorkflow(const std::string& id, const QJsonObject& stored,
                           const QJsonObject& base, const QJsonObject& ours,
                           const UnreadValues& unread, UnreadValues& overwritten) {
    QJsonObject merged = stored;
    QStringList keys = base.keys() + ours.keys();
    keys.removeDuplicates();
    const auto unreadHere = unread.find(id);
    for (const QString& key : keys) {
        if (ours.value(key) == base.value(key)) {
            continue;
        }
        std::optional<QJsonObject> stats;
        if (key == QLatin1String(kStatsKey)) {
            stats = addedStats(stored.value(key), base.value(key), ours.value(key));
        }
        if (stats) {
            merged.insert(key, *stats);
        } else if (ours.contains(key)) {
            merged.insert(key, ours.value(key));
        } else {
            merged.remove(key);
        }
        // Summed statistics build on the stored counts, so they are not reported as overwritten.
        if (!stats && stored.contains(key) && unreadHere != unread.end() &&
            unreadHere->second.contains(key.toStdString())) {
            overwritten[id].insert(key.toStdString());
        }
    }
    return merged;
}

// Whether `ours` orders the workflows it shares with `base` and `stored` otherwise than `base`.
bool reordered(const Indexed& base, const Indexed& ours, const Indexed& stored) {
    // Only ids found in all three lists are compared, so an added or removed workflow is not taken
    // for a move: base a, b, c against ours a, c compares equal, while ours c, a, b does not.
    const auto shared = [&](const Indexed& list) {
        std::vector<std::string> ids;
        std::copy_if(
            list.order.begin(), list.order.end(), std::back_inserter(ids),
            [&](const std::string& id) { return base.has(id) && ours.has(id) && stored.has(id); });
        return ids;
    };
    return shared(ours) != shared(base);
}

}  // namespace

// Encodes the decoded workflows again and notes each key whose value comes out different from the
// stored one. Elements are paired by position, so `decoded` must hold the workflows of `text` in
// the same order.
UnreadValues unreadValuesOf(const std::string& text, const std::vector<BRVWorkflow>& decoded) {
    const QJsonArray stored = arrayOf(text);
    const QJsonArray written = arrayOf(encodeSettingsList(decoded));
    UnreadValues unread;
    for (qsizetype i = 0; i < std::min(stored.size(), written.size()); ++i) {
        const QJsonObject storedWorkflow = stored[i].toObject();
        const QJsonObject writtenWorkflow = written[i].toObject();
        // The id comes from the decoded side, because a stored element without one is given a new
        // id on reading.
        const std::optional<std::string> id = idOf(writtenWorkflow);
        for (auto it = storedWorkflow.begin(); it != storedWorkflow.end(); ++it) {
            if (id && writtenWorkflow.contains(it.key()) &&
                writtenWorkflow.value(it.key()) != it.value()) {
                unread[*id].insert(it.key().toStdString());
            }
        }
    }
    return unread;
}

MergedList mergeSettingsLists(const ListVersions& versions, const UnreadValues& unread) {
    const Indexed stored(arrayOf(versions.stored));
    const Indexed base(arrayOf(versions.base));
    const Indexed ours(arrayOf(encodeSettingsList(versions.ours)));

    // Removed here (in base, not ours) or elsewhere (in base, not stored): gone.
    const auto survives = [&](const std::string& id) {
        // An id that base lacks was added on one side and stays.
        return base.has(id) ? ours.has(id) && stored.has(id) : true;
    };
    std::vector<std::string> order;
    const auto take = [&](const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            if (survives(id) && std::find(order.begin(), order.end(), id) == order.end()) {
                order.push_back(id);
            }
        }
    };
    // Our order leads only if we moved something; ids found only in the other list follow at the
    // end. Base a, b with stored a, b, c and ours b, a, d gives b, a, d, c.
    const bool ourOrder = reordered(base, ours, stored);
    take(ourOrder ? ours.order : stored.order);
    take(ourOrder ? stored.order : ours.order);

    std::map<std::string, corvella::OrderedJson> models;
    for (const BRVWorkflow& workflow : versions.ours) {
        // The first workflow with an id wins, as in Indexed.
        models.try_emplace(workflow.id, workflow.toJson());
    }
    const corvella::OrderedJson noModel;
    MergedList merged;
    corvella::OrderedJson list = corvella::OrderedJson::array();
    for (const std::string& id : order) {
        QJsonValue workflow;
        if (!stored.has(id)) {
            workflow = ours.byId.at(id);
        } else if (!ours.has(id)) {
            workflow = stored.byId.at(id);
        } else {
            workflow = mergedWorkflow(id, stored.object(id), base.object(id), ours.object(id),
                                      unread, merged.overwritten);
        }
        // QJsonObject sorts its keys, so a toJson model supplies the shape to write; a workflow
        // that has none of its own borrows another's.
        const auto model = models.find(id);
        list.append(corvella::OrderedJson::shapedLike(
            workflow, model != models.end() ? model->second
                                            : (models.empty() ? noModel : models.begin()->second)));
    }
    merged.text = list.toText();
    return merged;
}
