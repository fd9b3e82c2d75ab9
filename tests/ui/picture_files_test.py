#!/usr/bin/env python3
"""The drawn picture files: scripts/draw_picture.py makes the picture and the
face overlays in ui/ byte for byte, and its face check refuses an overlay
that would change the picture outside the face or not add up to a face."""

import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
sys.path.insert(0, os.path.join(ROOT, 'scripts'))
import draw_picture  # noqa: E402


class PictureFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = draw_picture.picture_files()

    def test_script_makes_the_committed_files(self):
        for path, data in self.files.items():
            with self.subTest(path=path):
                with open(os.path.join(ROOT, 'ui', path), 'rb') as f:
                    self.assertEqual(f.read(), data)
        drawn = sorted(p for p in self.files if p.startswith('face/'))
        committed = sorted('face/' + name for name in os.listdir(os.path.join(ROOT, 'ui', 'face')))
        self.assertEqual(committed, drawn)

    def test_face_check_refuses_bad_overlays(self):
        picture = draw_picture.draw_picture()
        good = draw_picture.face_overlays(picture)
        dot = [[(200, 40, 40)]]
        cases = {
            'on the chin outline': {'mouth-calm-1': (88, 123, dot)},
            'on the hair': {'eyes-sulking': (88, 88, dot)},
            'on the key colour': {'mouth-calm-2': (66, 96, dot)},
            'a hole in the face': {'mouth-calm-2': (85, 117, [[draw_picture.KEY]])},
            'eyes over the mouth': {'eyes-sulking': good['mouth-sulking-0']},
            'mouths swapped': {'mouth-sulking-1': good['mouth-sulking-2'],
                               'mouth-sulking-2': good['mouth-sulking-1']},
        }
        draw_picture.check_faces(picture, good)
        for name, changes in cases.items():
            with self.subTest(name):
                with self.assertRaises(AssertionError):
                    draw_picture.check_faces(picture, {**good, **changes})


if __name__ == '__main__':
    unittest.main()
