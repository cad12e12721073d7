// Owners: beginning and ending the nested lifetimes of the table in owner.h.
#include "engine/owner.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

using Table = detail::OwnerTable;

Table& table() { return detail::g_owners; }

std::uint64_t add(Table& t, std::uint64_t parent, int depth) {
  std::uint32_t i;
  if (!t.freeSlots.empty()) {
    i = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    i = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Table::Slot& s = t.slots[i];
  s.live = true;
  s.parent = parent;
  s.depth = depth;
  s.children.clear();
  ++t.live;
  return (static_cast<std::uint64_t>(s.gen) << 32) | i;
}

void end(Table& t, std::uint64_t id) {
  Table::Slot* s = t.find(id);
  if (!s) return;
  // Unlink from the parent first, then end the children (which unlink
  // themselves from this slot's list, so take it whole).
  if (Table::Slot* p = t.find(s->parent)) std::erase(p->children, id);
  std::vector<std::uint64_t> kids = std::move(s->children);
  s->live = false;
  ++t.ends;
  const auto i = static_cast<std::uint32_t>(id);
  // A slot whose generation would wrap is retired rather than reused.
  if (++t.slots[i].gen != 0) t.freeSlots.push_back(i);
  --t.live;
  for (std::uint64_t k : kids) end(t, k);
}

}  // namespace

Owner beginOwner(Owner parent) {
  Table& t = table();
  if (!parent) return Owner{add(t, 0, 1)};
  Table::Slot* p = t.find(parent.id);
  if (!p) {
    // Born ended: a fresh id whose slot is at once freed again.
    const std::uint64_t id = add(t, 0, 1);
    end(t, id);
    return Owner{id};
  }
  const int depth = p->depth + 1;
  const std::uint64_t id = add(t, parent.id, depth);
  t.find(parent.id)->children.push_back(id);   // `p` may have moved with the table
  return Owner{id};
}

void endOwner(Owner o) { end(table(), o.id); }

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

}  // namespace qm
