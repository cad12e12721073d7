// Owners: a slot table of nested lifetimes, like the display object registry.
// An id is (generation << 32 | slot); a slot's generation goes up when its
// owner ends, so an ended owner's id never reads alive again.
#include "engine/owner.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

struct Table {
  struct Slot {
    std::uint32_t gen = 1;
    bool live = false;
    std::uint64_t parent = 0;
    int depth = 0;
    std::vector<std::uint64_t> children;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  Owner current;

  Slot* find(std::uint64_t id) {
    if (!id) return nullptr;
    const auto i = static_cast<std::uint32_t>(id);
    if (i >= slots.size()) return nullptr;
    Slot& s = slots[i];
    return s.live && s.gen == static_cast<std::uint32_t>(id >> 32) ? &s : nullptr;
  }

  std::uint64_t add(std::uint64_t parent, int depth) {
    std::uint32_t i;
    if (!freeSlots.empty()) {
      i = freeSlots.back();
      freeSlots.pop_back();
    } else {
      i = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
    }
    Slot& s = slots[i];
    s.live = true;
    s.parent = parent;
    s.depth = depth;
    s.children.clear();
    ++live;
    return (static_cast<std::uint64_t>(s.gen) << 32) | i;
  }

  void end(std::uint64_t id) {
    Slot* s = find(id);
    if (!s) return;
    // Unlink from the parent first, then end the children (which unlink
    // themselves from this slot's list, so take it whole).
    if (Slot* p = find(s->parent)) std::erase(p->children, id);
    std::vector<std::uint64_t> kids = std::move(s->children);
    s->live = false;
    const auto i = static_cast<std::uint32_t>(id);
    // A slot whose generation would wrap is retired rather than reused.
    if (++slots[i].gen != 0) freeSlots.push_back(i);
    --live;
    for (std::uint64_t k : kids) end(k);
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Owner beginOwner(Owner parent) {
  Table& t = table();
  if (!parent) return Owner{t.add(0, 1)};
  Table::Slot* p = t.find(parent.id);
  if (!p) {
    // Born ended: a fresh id whose slot is at once freed again.
    const std::uint64_t id = t.add(0, 1);
    t.end(id);
    return Owner{id};
  }
  const int depth = p->depth + 1;
  const std::uint64_t id = t.add(parent.id, depth);
  t.find(parent.id)->children.push_back(id);   // `p` may have moved with the table
  return Owner{id};
}

void endOwner(Owner o) { table().end(o.id); }

bool ownerAlive(Owner o) { return !o || table().find(o.id) != nullptr; }

bool ownerWithin(Owner inner, Owner outer) {
  if (!outer) return true;
  Table& t = table();
  for (std::uint64_t id = inner.id; id;) {
    if (id == outer.id) return true;
    const Table::Slot* s = t.find(id);
    if (!s) return false;
    id = s->parent;
  }
  return false;
}

int ownerDepth(Owner o) {
  const Table::Slot* s = table().find(o.id);
  return s ? s->depth : 0;
}

Owner narrowerOwner(Owner a, Owner b) { return ownerDepth(b) > ownerDepth(a) ? b : a; }

std::size_t liveOwnerCount() { return table().live; }

Owner currentOwner() { return table().current; }

OwnerScope::OwnerScope(Owner o) : saved_(table().current) { table().current = o; }
OwnerScope::~OwnerScope() { table().current = saved_; }

}  // namespace qm
