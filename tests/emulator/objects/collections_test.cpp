/*
 * Lists, maps, iterators and atoms are driven through their host wrappers. Calls return a status
 * and hand their answer back through out parameters, so a lookup that finds nothing still
 * succeeds, with found false or position 0. Misuse, such as a put beyond the end of a list or a
 * pointer as a key, gives a failed status instead. Values are matched by content: a text equals an
 * atom of the same characters, and numbers compare across their kinds.
 */
#include "tests/emulator/objects/fixture.h"

namespace {

using host::Value;

// Map keys may come back as atoms or as texts, and this reads both. Any kind other than an atom is
// read as text, so numbers must not be passed in.
std::string text_of(const Value& v) {
  if (v.kind() == kArgAtom) return std::string(host::atom_text(v.as_atom()));
  return std::string(v.as_text());
}

TEST_F(ObjectsTest, ListPositionsCountFromOne) {
  host::List list;
  ASSERT_TRUE(host::List::create(list).ok());
  ASSERT_TRUE(list.add(Value::int32(10)).ok());
  ASSERT_TRUE(list.add(Value::text("b")).ok());
  ASSERT_TRUE(list.add(Value::real(2.5)).ok());
  int32_t n = 0;
  ASSERT_TRUE(list.count(n).ok());
  EXPECT_EQ(n, 3);

  int32_t position = -1;
  ASSERT_TRUE(list.find(Value::text("b"), position).ok());
  EXPECT_EQ(position, 2);
  ASSERT_TRUE(list.find(Value::atom(host::make_atom("b")), position).ok());
  EXPECT_EQ(position, 2) << "a text and an atom of the same characters are one value";
  // The entry was stored as int32 and is searched for as int64, so the width of an integer plays
  // no part in the match.
  ASSERT_TRUE(list.find(Value::int64(10), position).ok());
  EXPECT_EQ(position, 1);
  // Position 0 can mean "not found" because real positions start at 1.
  ASSERT_TRUE(list.find(Value::text("zz"), position).ok());
  EXPECT_EQ(position, 0);

  Value v;
  bool found = false;
  ASSERT_TRUE(list.get(1, v, found, kArgInt32).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(v.as_int32(), 10);
  ASSERT_TRUE(list.get(3, v, found, kArgDouble).ok());
  EXPECT_EQ(v.as_double(), 2.5);
  // With three entries, 0 and 4 lie just outside the valid range 1 to 3. A position out of range
  // is no error for get, unlike for put.
  for (int32_t outside : {0, 4, -1}) {
    ASSERT_TRUE(list.get(outside, v, found).ok());
    EXPECT_FALSE(found) << outside;
  }
}

TEST_F(ObjectsTest, ListPutInsertAndIterate) {
  host::List list;
  ASSERT_TRUE(host::List::create(list).ok());
  for (int32_t i : {1, 2, 3}) ASSERT_TRUE(list.add(Value::int32(i)).ok());
  // put replaces an entry that exists, turning 1, 2, 3 into 1, 20, 3. It does not extend the list,
  // so position 9 fails. insert_front then moves the rest up by one, giving 0, 1, 20, 3.
  ASSERT_TRUE(list.put(2, Value::int32(20)).ok());
  EXPECT_TRUE(list.put(9, Value::int32(9)).failed());
  ASSERT_TRUE(list.insert_front(Value::int32(0)).ok());

  host::Iterator it;
  ASSERT_TRUE(list.iterate(it).ok());
  int32_t n = 0;
  ASSERT_TRUE(it.count(n).ok());
  ASSERT_EQ(n, 4);
  const int32_t expected[] = {0, 1, 20, 3};
  ASSERT_TRUE(it.first().ok());
  for (int32_t i = 0; i < n; ++i) {
    Value key, value;
    ASSERT_TRUE(it.key(key).ok());
    ASSERT_TRUE(it.value(value).ok());
    // A list's iterator gives the one-based position as the key.
    EXPECT_EQ(key.as_int32(), i + 1);
    EXPECT_EQ(value.as_int32(), expected[i]);
    // next also succeeds when it steps off the last entry. Only reading a value there fails, as
    // checked after the loop.
    ASSERT_TRUE(it.next().ok());
  }
  Value past;
  EXPECT_TRUE(it.value(past).failed()) << "nothing is current after the last entry";

  ASSERT_TRUE(list.clear().ok());
  ASSERT_TRUE(list.count(n).ok());
  EXPECT_EQ(n, 0);
}

TEST_F(ObjectsTest, MapKeepsInsertionOrderAndAcceptsExistingKey) {
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  ASSERT_TRUE(map.add(Value::atom(host::make_atom("c")), Value::int32(1)).ok());
  ASSERT_TRUE(map.add(Value::text("a"), Value::int32(2)).ok());
  ASSERT_TRUE(map.add(Value::atom(host::make_atom("b")), Value::atom(host::make_atom("vb"))).ok());
  // The key went in as an atom and comes again as a text. It counts as the same key, so the value
  // 1 is replaced by 3, the count stays 3 and "c" keeps its first place in the order.
  ASSERT_TRUE(map.add(Value::text("c"), Value::int32(3)).ok()) << "adding an existing key succeeds";

  int32_t n = 0;
  ASSERT_TRUE(map.count(n).ok());
  EXPECT_EQ(n, 3);

  host::Iterator it;
  ASSERT_TRUE(map.iterate(it).ok());
  ASSERT_TRUE(it.first().ok());
  std::vector<std::string> keys;
  for (int32_t i = 0; i < n; ++i) {
    Value key;
    ASSERT_TRUE(it.key(key).ok());
    keys.push_back(text_of(key));
    ASSERT_TRUE(it.next().ok());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"c", "a", "b"}));

  bool present = false;
  ASSERT_TRUE(map.contains(Value::text("b"), present).ok());
  EXPECT_TRUE(present);
  ASSERT_TRUE(map.contains(Value::atom(host::make_atom("z")), present).ok());
  EXPECT_FALSE(present);

  Value v;
  bool found = false;
  ASSERT_TRUE(map.get(Value::atom(host::make_atom("c")), v, found, kArgInt32).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(v.as_int32(), 3);
  ASSERT_TRUE(map.get(Value::text("nope"), v, found).ok());
  EXPECT_FALSE(found);

  // get_typed asks for no kind and returns the value in the kind it was stored in: an atom for
  // "b", an int32 for "a".
  ASSERT_TRUE(map.get_typed(host::make_atom("b"), v, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(v.kind(), kArgAtom);
  EXPECT_EQ(host::atom_text(v.as_atom()), "vb");
  ASSERT_TRUE(map.get_typed(host::make_atom("a"), v, found).ok());
  EXPECT_EQ(v.kind(), kArgInt32);

  // A stored text can be asked for as an atom.
  ASSERT_TRUE(map.put(Value::text("t"), Value::text("words")).ok());
  ASSERT_TRUE(map.get(Value::text("t"), v, found, kArgAtom).ok());
  EXPECT_EQ(host::atom_text(v.as_atom()), "words");
  // ... but not as a number.
  EXPECT_TRUE(map.get(Value::text("t"), v, found, kArgDouble).failed());
}

TEST_F(ObjectsTest, MapKeysAreTextsAtomsOrNumbers) {
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  ASSERT_TRUE(map.add(Value::real(-2.5), Value::real(10)).ok());
  ASSERT_TRUE(map.add(Value::int32(3), Value::int32(7)).ok());
  // The second add under key 3 replaces 7 with 8, which leaves two entries: -2.5 and 3.
  ASSERT_TRUE(map.add(Value::real(3.0), Value::int32(8)).ok());  // the same key as the integer 3
  int32_t entries = 0;
  ASSERT_TRUE(map.count(entries).ok());
  EXPECT_EQ(entries, 2);
  Value v;
  bool found = false;
  ASSERT_TRUE(map.get(Value::real(-2.5), v, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(v.as_double(), 10.0);
  ASSERT_TRUE(map.get(Value::int64(3), v, found).ok());
  EXPECT_EQ(v.as_int32(), 8);
  EXPECT_TRUE(map.add(Value::pointer(&entries), Value::int32(1)).failed());
}

TEST_F(ObjectsTest, StoredTextOutlivesTheCallersBuffer) {
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  {
    // Key and value are 44 and 46 characters long, too long for the usual small-string buffers, so
    // their storage is freed at the end of the block. The lookup below builds its key afresh and
    // can match only by content.
    std::string key = "key-" + std::string(40, 'k');
    std::string value = "value-" + std::string(40, 'v');
    ASSERT_TRUE(map.add(Value::text(key), Value::text(value)).ok());
  }
  Value v;
  bool found = false;
  ASSERT_TRUE(map.get(Value::text("key-" + std::string(40, 'k')), v, found, kArgText).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(v.as_text(), "value-" + std::string(40, 'v'));
}

TEST_F(ObjectsTest, AtomsAreInternedPerNameSpace) {
  HostAtom a = host::make_atom("same");
  // Passing -1 in place of a length gives the very same atom, so atoms can be compared as handles.
  EXPECT_EQ(::host_make_string("same", -1), a);
  EXPECT_NE(host::make_atom("other"), a);
  int context_tag = 0;
  // The address of a local int stands in for a context object. This works only as long as a
  // context serves purely as an identity. The same text then has one atom per context, apart from
  // the global one.
  auto* context = reinterpret_cast<HostObject*>(&context_tag);
  HostAtom in_context = ::host_make_context_atom(context, "same", 4);
  EXPECT_NE(in_context, a);
  EXPECT_EQ(::host_make_context_atom(context, "same", 4), in_context);
  EXPECT_EQ(host::atom_text(in_context), "same");
  EXPECT_EQ(host::atom_text(host::make_atom("")), "");

  host::StringManager manager;
  ASSERT_TRUE(host::StringManager::create(manager).ok());
  std::string_view text;
  ASSERT_TRUE(manager.text_of(a, text).ok());
  EXPECT_EQ(text, "same");
  // An address that was never handed out as an atom must be refused, not read as one.
  EXPECT_TRUE(manager.text_of(reinterpret_cast<HostAtom>(&context_tag), text).failed());
}

TEST_F(ObjectsTest, MessageAtomHoldsTheCatalogueText) {
  host_.catalogue().add(901, 7, "", "Frequency");
  HostAtom label = ::host_message_atom(901, 7, 296);
  EXPECT_EQ(host::atom_text(label), "Frequency");
  // The message text becomes an ordinary global atom, so it equals one made directly from the same
  // characters.
  EXPECT_EQ(label, host::make_atom("Frequency"));
}

}  // namespace
