"""Moving the world to another client, and the offer to reload a world changed meanwhile."""

import os
import time
import unittest

from harness import Desktop, created, destroyed

QUESTION = "Le fichier VRML a été modifié. Voulez-vous le recharger?"


class SwitchingTest(unittest.TestCase):
    def test_choosing_another_client_moves_the_world_to_it(self):
        with Desktop() as desk:
            desk.register("cosmo", "blaxxun")
            world = desk.world("maison.wrl")
            viewer = desk.start(world)
            put = ("put", f"1 {world}")
            self.assertEqual(viewer.wait_journal(2), [created("cosmo"), put])

            viewer.choose_client("blaxxun")
            self.assertEqual(viewer.wait_journal(5)[2:], [destroyed("cosmo"), created("blaxxun"), put])
            self.assertEqual(desk.title(viewer.main_window()), "maison.wrl - Pelorane")

            # The checked client again changes nothing, not even a reload; the about box shows
            # that the command was handled.
            viewer.choose_client("blaxxun")
            desk.key("Return", window=viewer.about())
            self.assertEqual(len(viewer.journal()), 5)

            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(viewer.journal()[5:], [destroyed("blaxxun")])
            self.assertEqual(desk.read_ini(), b"3\r\n")


class WatchingTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop().__enter__()
        self.addCleanup(self.desk.__exit__, None, None, None)
        self.desk.register("cosmo")
        self.world = self.desk.world("maison.wrl")
        self.viewer = self.desk.start(self.world)
        self.put = ("put", f"1 {self.world}")
        self.assertEqual(self.viewer.wait_journal(2)[1], self.put)
        self.main = self.viewer.main_window()
        self.desk.activate(self.main)
        self.other = self.desk.other_window()

    def leave(self):
        self.desk.activate(self.other)
        # Qt takes the application as inactive only a moment after its window lost the focus;
        # nothing outside the program shows when, so wait well past it.
        time.sleep(1.0)

    def come_back(self):
        self.desk.activate(self.main)

    def touch_world(self):
        stamp = os.stat(self.world).st_mtime
        os.utime(self.world, (stamp + 60, stamp + 60))

    def question(self):
        box = self.viewer.dialog("Confirmation")
        self.assertEqual(self.desk.title(box), "Confirmation")
        self.assertEqual(self.desk.box_text(box), [QUESTION])
        return box

    def change_and_refuse_the_reload(self):
        self.leave()
        self.touch_world()
        self.come_back()
        self.desk.key("Escape", window=self.question())
        self.desk.wait_for(lambda: not self.viewer.dialogs(), "the question to close")
        self.assertEqual(len(self.viewer.journal()), 2)

    def assert_no_question(self):
        # The about box comes up only once the activation before it was handled.
        box = self.viewer.about()
        self.assertEqual(self.viewer.dialogs("Confirmation"), [])
        self.desk.key("Return", window=box)
        self.desk.wait_for(lambda: not self.viewer.dialogs(), "the about box to close")

    def test_no_change_asks_nothing(self):
        self.leave()
        self.come_back()
        self.assert_no_question()
        self.assertEqual(len(self.viewer.journal()), 2)

    def test_escape_keeps_the_world_and_the_same_change_is_not_asked_again(self):
        self.change_and_refuse_the_reload()
        self.assertEqual(self.desk.title(self.main), "maison.wrl - Pelorane")

        self.leave()
        self.come_back()
        self.assert_no_question()
        self.assertEqual(len(self.viewer.journal()), 2)

    def test_yes_reloads_the_world(self):
        self.leave()
        self.touch_world()
        self.come_back()
        self.desk.key("Return", window=self.question())
        self.assertEqual(self.viewer.wait_journal(3)[2], self.put)

        self.leave()
        self.come_back()
        self.assert_no_question()
        self.assertEqual(len(self.viewer.journal()), 3)

    def test_a_change_after_the_two_files_message_is_asked_about(self):
        # Files are dropped from another program, which stays active under the message box and
        # becomes active again when the box closes.
        self.desk.activate(self.other)
        self.assertTrue(self.desk.drop(self.main, self.world, self.world))
        box = self.viewer.dialog("maison.wrl - Pelorane")
        self.assertEqual(self.desk.box_text(box), ["Un seul fichier à la fois"])
        self.desk.key("Return", window=box)
        self.desk.wait_for(lambda: not self.viewer.dialogs(), "the message to close")
        self.change_and_refuse_the_reload()

    def test_the_open_question_is_not_asked_twice(self):
        self.leave()
        self.touch_world()
        self.come_back()
        question = self.question()
        self.leave()
        self.desk.activate(question)
        time.sleep(1.0)  # a second question would come up at once; wait to see none does
        self.assertEqual(len(self.viewer.dialogs("Confirmation")), 1)
        self.desk.key("alt+n", window=question)  # the access key of "&Non"
        self.desk.wait_for(lambda: not self.viewer.dialogs(), "the question to close")
        self.assert_no_question()
        self.assertEqual(len(self.viewer.journal()), 2)


if __name__ == "__main__":
    unittest.main()
