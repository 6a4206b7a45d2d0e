"""Start-up: the client chosen, the world on the command line, the window's first modes, and
the settings file VRML.INI beside the executable."""

import os
import stat
import time
import unittest

from harness import CLIENTS, Desktop, created, destroyed, source_value

MAXIMISED = {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"}
DESIGNED_SIZE = (544, 375)


def outer_size(desk, window):
    """The width and height of `window` with the window manager's frame."""
    _, _, width, height = desk.geometry(window)
    left, right, top, bottom = desk.frame_extents(window)
    return (left + width + right, top + height + bottom)


class StartupTest(unittest.TestCase):
    def test_client_chosen_at_start(self):
        # (installed clients, VRML.INI beside the binary, second argument, client created)
        cases = [
            (("cosmo", "blaxxun"), b"1\r\n", "3", "blaxxun"),
            (("cortona", "blaxxun"), b"3\r\n", "x", "cortona"),
            (("cortona", "blaxxun"), b"3\r\n", "7", "cortona"),
            (("cosmo", "blaxxun", "pivoron"), b"4\r\n", None, "pivoron"),
            (("pivoron",), b"1\r\n", None, "pivoron"),
        ]
        for installed, ini, second, expected in cases:
            with self.subTest(installed=installed, ini=ini, second=second), Desktop() as desk:
                desk.register(*installed)
                desk.write_ini(ini)
                world = desk.world("maison.wrl")
                viewer = desk.start(world, *([second] if second else []))
                put = ("put", f"1 {source_value(expected, world)}")
                self.assertEqual(viewer.wait_journal(2), [created(expected), put])
                viewer.quit()
                self.assertEqual(viewer.wait_exit(), 0)
                self.assertEqual(desk.read_ini(), f"{CLIENTS[expected].number}\r\n".encode())

    def test_settings_file_lives_beside_the_executable_not_in_the_current_folder(self):
        with Desktop() as desk:
            desk.register("cosmo", "blaxxun", "pivoron")
            desk.write_ini(b"3\r\n")
            elsewhere = desk.folder("elsewhere")
            (elsewhere / "VRML.INI").write_bytes(b"4\r\n")
            desk.world("maison.wrl", folder="elsewhere")
            viewer = desk.start("maison.wrl", cwd=elsewhere)
            self.assertEqual(viewer.wait_journal(2), [created("blaxxun"), ("put", "1 maison.wrl")])
            viewer.choose_client("cosmo")
            viewer.wait_journal(5)
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.read_ini(), b"1\r\n")
            self.assertEqual((elsewhere / "VRML.INI").read_bytes(), b"4\r\n")

    def test_settings_file_moves_to_the_user_config_when_the_executable_folder_is_read_only(self):
        with Desktop() as desk:
            desk.register("blaxxun", "pivoron")
            desk.protect_bin()
            world = desk.world("maison.wrl")

            viewer = desk.start()
            viewer.main_window()
            viewer.choose_client("pivoron")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.user_ini_path().read_bytes(), b"4\r\n")
            self.assertIsNone(desk.read_ini())

            # The next run reads the choice back from there.
            viewer = desk.start(world)
            self.assertEqual(viewer.wait_journal(2), [created("pivoron"), ("put", f"1 {world}")])
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.user_ini_path().read_bytes(), b"4\r\n")

    def test_settings_file_that_is_a_pipe_stops_neither_the_start_nor_the_close(self):
        with Desktop() as desk:
            desk.register("blaxxun", "pivoron")
            os.mkfifo(desk.ini_path())
            world = desk.world("maison.wrl")
            viewer = desk.start(world)
            # Nothing is read from the pipe: the first installed client is chosen.
            self.assertEqual(viewer.wait_journal(2), [created("blaxxun"), ("put", f"1 {world}")])
            main = viewer.main_window()
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the world's title")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            # Nor is anything written into it or put in its place.
            self.assertTrue(stat.S_ISFIFO(os.lstat(desk.ini_path()).st_mode))

    def test_closing_without_a_choice_writes_the_first_installed_client(self):
        with Desktop() as desk:
            desk.register("blaxxun", "pivoron")
            viewer = desk.start()
            main = viewer.main_window()
            desk.key("alt+F4", window=main)  # the window manager's close, as the close box
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.read_ini(), b"3\r\n")

    def test_world_on_the_command_line_is_loaded_and_the_window_maximised(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            viewer = desk.start("maison.wrl", cwd=world.parent)
            self.assertEqual(viewer.wait_journal(2), [created("cosmo"), ("put", "1 maison.wrl")])
            main = viewer.main_window()
            desk.wait_for(lambda: MAXIMISED <= desk.net_state(main), "the maximised window")
            self.assertEqual(desk.title(main), "maison.wrl - Pelorane")
            self.assertTrue(desk.drop(main, world), "drops are accepted after start-up")

    def test_a_world_dated_1970_is_loaded(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            os.utime(world, (1, 1))
            viewer = desk.start(world)
            self.assertEqual(viewer.wait_journal(2), [created("cosmo"), ("put", f"1 {world}")])
            main = viewer.main_window()
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the new title")

    def test_qt_options_are_not_taken_for_the_world_or_the_client(self):
        with Desktop() as desk:
            desk.register("cosmo", "blaxxun")
            world = desk.world("maison.wrl")
            viewer = desk.start("-reverse", world, "-style", "fusion", "3")
            self.assertEqual(viewer.wait_journal(2), [created("blaxxun"), ("put", f"1 {world}")])

    def test_the_designed_size_scales_with_the_screen_density(self):
        # The form is laid out at 96 pixels per inch; a 192 dpi screen doubles it.
        with Desktop(dpi=192) as desk:
            desk.register()
            viewer = desk.start()
            desk.key("Return", window=viewer.dialog("Pelorane"))
            main = viewer.main_window()
            doubled = (2 * DESIGNED_SIZE[0], 2 * DESIGNED_SIZE[1])
            # The window's own size is in whole pixels of 96 dpi: a frame of an odd width leaves
            # one pixel over.
            desk.wait_for(lambda: all(abs(o - d) <= 1
                                      for o, d in zip(outer_size(desk, main), doubled)),
                          "the window and its frame at twice the designed size",
                          details=lambda: desk.describe(main))

    def test_no_client_installed(self):
        with Desktop() as desk:
            desk.register()
            world = desk.world("maison.wrl")
            viewer = desk.start(world)
            box = viewer.dialog("Pelorane")
            self.assertEqual(desk.title(box), "Pelorane")
            self.assertEqual(desk.box_text(box), ["Aucun client VRML détecté"])
            desk.key("Return", window=box)
            main = viewer.main_window()
            self._assert_designed_size_and_no_drops(desk, viewer, main, world)

            # Ouvrir is disabled: Ctrl+O opens nothing. The about box shows the key was handled.
            desk.key("ctrl+o", window=main)
            box = viewer.about()
            self.assertEqual(viewer.dialogs("Fichier VRML"), [])
            desk.key("Return", window=box)
            self.assertEqual(viewer.journal(), [])

            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.read_ini(), b"2\r\n")

    def test_failed_load_at_start_shows_the_error_and_ends_start_up(self):
        with Desktop() as desk:
            desk.register("cosmo")
            world = desk.world("maison.wrl")
            viewer = desk.start(world, env={"PELORANE_TEST_FAIL_CREATE": "*"})
            box = viewer.dialog("Pelorane")
            self.assertEqual(desk.title(box), "Pelorane")
            self.assertNotEqual(desk.box_text(box), [])
            desk.key("Return", window=box)
            main = viewer.main_window()
            self.assertEqual(desk.title(main), "Pelorane")
            self._assert_designed_size_and_no_drops(desk, viewer, main, world)
            self.assertEqual(viewer.journal(), [])

    def test_world_refused_at_start_leaves_the_control_in_place(self):
        with Desktop() as desk:
            desk.register("cosmo", "blaxxun")
            world = desk.world("maison.wrl")
            refuse = {"PELORANE_TEST_FAIL_PUT": CLIENTS["cosmo"].class_id}
            viewer = desk.start(world, env=refuse)
            box = viewer.dialog("Pelorane")
            # The program becomes active under the error box with a control; the file did not
            # change since the refused attempt, so nothing asks to reload it.
            time.sleep(1.0)
            self.assertEqual(viewer.dialogs("Confirmation"), [])
            self.assertNotEqual(desk.box_text(box), [])
            desk.key("Return", window=box)
            main = viewer.main_window()
            self.assertEqual(desk.title(main), "Pelorane")
            self._assert_designed_size_and_no_drops(desk, viewer, main, world)
            self.assertEqual(viewer.journal(), [created("cosmo")])

            # The control exists, so another client takes the world over from it.
            viewer.choose_client("blaxxun")
            self.assertEqual(viewer.wait_journal(4)[1:], [
                destroyed("cosmo"), created("blaxxun"), ("put", f"1 {world}")])
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the new title")

    def _assert_designed_size_and_no_drops(self, desk, viewer, main, world):
        # The start-up timer would maximise the window some 10 ms after it shows; give it ample
        # time, since only the absence of a change is to be seen.
        time.sleep(1.0)
        self.assertFalse(MAXIMISED & desk.net_state(main))
        # The designed size is what the user sees: the window with its frame.
        desk.wait_for(lambda: outer_size(desk, main) == DESIGNED_SIZE,
                      f"the window and its frame at {DESIGNED_SIZE}",
                      details=lambda: desk.describe(main))
        # Centred as the user sees it: the window with its frame.
        screen_centre = (desk.screen_size()[0] / 2, desk.screen_size()[1] / 2)

        def frame_centre():
            x, y, width, height = desk.geometry(main)
            left, right, top, bottom = desk.frame_extents(main)
            return (x - left + (left + width + right) / 2, y - top + (top + height + bottom) / 2)

        self.assertGreater(desk.frame_extents(main)[2], 0, "the window manager framed the window")
        desk.wait_for(lambda: all(abs(c - s) <= 1 for c, s in zip(frame_centre(), screen_centre)),
                      f"the frame centred on the screen at {screen_centre}",
                      details=lambda: desk.describe(main))
        self.assertFalse(desk.drop(main, world), "drops are refused when start-up ended early")


if __name__ == "__main__":
    unittest.main()
