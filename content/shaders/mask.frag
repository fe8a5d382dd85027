// Sprite masks: keeps only the pixels whose alpha is above the cutoff.
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 v_uv;
varying float v_cutoff;

void main() {
  if (texture2D(_MainTex, v_uv).a <= v_cutoff) discard;
  gl_FragColor = vec4(1.0);
}
