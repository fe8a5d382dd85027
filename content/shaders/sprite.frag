// Sprites, lines and particles: the texture times the renderer's tint (straight alpha).
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 v_uv;
varying vec4 v_color;

void main() {
  gl_FragColor = texture2D(_MainTex, v_uv) * v_color;
}
