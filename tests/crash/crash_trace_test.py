"""Tests of crash_trace: kill points read from strace's output, and their choice."""
import random
import unittest

from crash_trace import calls_by_ordinal, kill_points, pick_points, writes_record

# Two threads: 10 makes two renameat calls, 11 three, its first one cut in two by 10's second.
RENAMES = """\
10 renameat(3</s/a>, ".brevand-1.part", 3</s/a>, "x.png") = 0
11 renameat(4</s/b>, ".brevand-2.part", 4</s/b>, "x.png" <unfinished ...>
10 renameat(3</s/a>, ".brevand-3.part", 3</s/a>, "y.png") = 0
11 <... renameat resumed>)              = 0
11 renameat(4</s/b>, ".brevand-4.part", 4</s/b>, "y.png") = 0
11 renameat(4</s/b>, ".brevand-5.part", 4</s/b>, "z.png") = ?
10 +++ killed by SIGKILL +++
"""

# The main thread writes its status, then the record's header; a worker then writes the record.
WRITES = """\
10 write(1</dev/pts/0>, "Seeking Folder"..., 15) = 15
10 write(5</h/.local/share/brevand/journal/running/20261216-140102-00aa.jsonl>, "{"..., 90) = 90
12 write(5</h/.local/share/brevand/journal/running/20261216-140102-00aa.jsonl>, "{"..., 80) = 80
12 write(5</h/.local/share/brevand/journal/running/20261216-140102-00aa.jsonl>, "{"..., 80) = 80
12 write(5</h/.local/share/brevand/journal/running/20261216-140102-00aa.jsonl>, "{"..., 80) = 80
10 write(1</dev/pts/0>, "Done"..., 5) = 5
"""


class CallsByOrdinalTest(unittest.TestCase):
    def test_each_ordinal_is_the_first_thread_to_reach_it(self):
        found = calls_by_ordinal(RENAMES, ["renameat"])["renameat"]
        self.assertEqual([(c.ordinal, c.tid) for c in found], [(1, "10"), (2, "10"), (3, "11")])

    def test_a_call_is_told_without_its_result_or_the_mark_of_a_call_cut_in_two(self):
        found = calls_by_ordinal(RENAMES, ["renameat"])["renameat"]
        self.assertEqual(found[0].text, 'renameat(3</s/a>, ".brevand-1.part", 3</s/a>, "x.png")')
        from_thread_11 = RENAMES.split("\n", 1)[1]
        self.assertEqual(calls_by_ordinal(from_thread_11, ["renameat"])["renameat"][0].text,
                         'renameat(4</s/b>, ".brevand-2.part", 4</s/b>, "x.png")')

    def test_a_call_not_made_has_no_ordinal(self):
        self.assertEqual(calls_by_ordinal(RENAMES, ["renameat", "linkat"])["linkat"], [])


class KillPointsTest(unittest.TestCase):
    def test_writes_count_only_where_the_first_thread_wrote_to_a_record(self):
        # 1: the status (left out); 2: the header; 3: the worker's third line, as thread 10
        # made only two writes by then; 4: nobody.
        points = kill_points(WRITES, ["write"])["write"]
        self.assertEqual([(c.ordinal, c.tid) for c in points], [(2, "10"), (3, "12")])

    def test_other_calls_keep_every_ordinal(self):
        self.assertEqual(len(kill_points(RENAMES, ["renameat"])["renameat"]), 3)

    def test_writes_record(self):
        cases = [
            ('write(5</h/.local/share/brevand/journal/running/1.jsonl>, "{"..., 9)', True),
            ('write(5</h/.local/share/brevand/journal/1.jsonl>, "{"..., 9)', True),
            ('write(1</dev/pts/0>, "Replacing"..., 9)', False),
            ('write(6</s/Backup Files 1/.brevand-backup>, "Brevand"..., 9)', False),
            ('write(6</h/.local/share/brevand/journal/running/1.jsonl.part>, "{", 1)', False),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(writes_record(text), expected)


class PickPointsTest(unittest.TestCase):
    def test_spread_over_the_points_first_and_last_included(self):
        points = list(range(1, 101))
        for count in (2, 3, 5, 10):
            with self.subTest(count=count):
                chosen = pick_points(points, count, random.Random(1))
                self.assertEqual(len(chosen), count)
                self.assertEqual((chosen[0], chosen[-1]), (1, 100))
                self.assertEqual(chosen, sorted(set(chosen)))
                gaps = [b - a for a, b in zip(chosen, chosen[1:])]
                self.assertLess(max(gaps), 2 * 100 / (count - 1))

    def test_all_of_them_when_asked_for_none_or_more_than_there_are(self):
        for count in (0, 7, 8):
            with self.subTest(count=count):
                self.assertEqual(pick_points(list(range(7)), count, random.Random(1)),
                                 list(range(7)))

    def test_one_point_is_the_first(self):
        self.assertEqual(pick_points([4, 5, 6], 1, random.Random(1)), [4])


if __name__ == "__main__":
    unittest.main()
